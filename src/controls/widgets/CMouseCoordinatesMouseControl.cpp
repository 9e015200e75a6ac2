/*
 * Converts each pointer move inside the area into two positions, using the size at that moment,
 * and then passes the event on.
 */
#include "controls/widgets/CMouseCoordinatesMouseControl.h"

#include "controls/controllers/IParamControl.h"

#include "core/containers/IConst2DSize.h"

namespace Morvo::DataModel::GUIWidgets
{

CMouseCoordinatesMouseControl::CMouseCoordinatesMouseControl(GUI::IMouseTarget* handler,
                                                             const Core::IConst2DSize& size,
                                                             Controls::IParamControl& x,
                                                             Controls::IParamControl& y)
    : CMouseTarget(handler), m_size(size), m_x(x), m_y(y)
{
}

void CMouseCoordinatesMouseControl::OnMouseMove(GUI::IMouseEvent& event)
{
    const Core::C2DSize size = m_size.GetSize();
    const Core::C2DPoint at = event.GetPosition();
    // Moves outside the area leave both controls alone, which keeps the positions within 0 to 1.
    if (at.x >= 0 && at.x < size.width && at.y >= 0 && at.y < size.height)
    {
        // A single column or row has no travel to divide by.
        if (size.width > 1)
            m_x.SetPosition(double(at.x) / (size.width - 1));
        // Rows count from the top, so y is flipped: with height 101, row 25 gives (100 - 25) / 100
        // = 0.75.
        if (size.height > 1)
            m_y.SetPosition(double(size.height - 1 - at.y) / (size.height - 1));
    }
    CMouseTarget::OnMouseMove(event);
}

} // namespace Morvo::DataModel::GUIWidgets
