#pragma once

#include "gui/events/CForwardingTargets.h"

namespace Morvo::Core
{
class IConst2DSize;
}

namespace Morvo::DataModel::Controls
{
class IParamControl;
}

namespace Morvo::DataModel::GUIWidgets
{

// Sets two parameter controls from where the pointer moves over an area:
// x from 0 at the left column to 1 at the right one, y from 0 at the bottom
// row to 1 at the top one. No gesture, no fine mode; drags and every other
// event only go on to the handler. Size and controls are borrowed and must
// outlive it. User-interface thread only.
class CMouseCoordinatesMouseControl : public GUI::CMouseTarget
{
public:
    CMouseCoordinatesMouseControl(GUI::IMouseTarget* handler, const Core::IConst2DSize& size,
                                  Controls::IParamControl& x, Controls::IParamControl& y);
    CMouseCoordinatesMouseControl(const CMouseCoordinatesMouseControl&) = delete;
    CMouseCoordinatesMouseControl& operator=(const CMouseCoordinatesMouseControl&) = delete;

    void OnMouseMove(GUI::IMouseEvent& event) override;

private:
    const Core::IConst2DSize& m_size;
    Controls::IParamControl& m_x;
    Controls::IParamControl& m_y;
};

} // namespace Morvo::DataModel::GUIWidgets
