#pragma once

#include "core/containers/C2DGeometry.h"
#include "core/events/TCommand.h"

#include "ws/types.h"

#include <memory>

namespace Morvo::Graphics
{
class CDIBBitmap;
}

namespace Morvo::GUI
{

class CWidgetBase;

// Paints one widget into a DC: directly when opaque, through a 32-bit
// buffer blended at the widget's opacity otherwise. The buffer lives only
// while the widget is translucent.
class CWidgetDrawer
{
public:
    explicit CWidgetDrawer(CWidgetBase& widget);
    virtual ~CWidgetDrawer();
    CWidgetDrawer(const CWidgetDrawer&) = delete;
    CWidgetDrawer& operator=(const CWidgetDrawer&) = delete;

    // Nothing for a hidden widget. When no buffer or surface can be made,
    // the widget is printed directly at full opacity.
    virtual void Draw(ws::DcId dc);
    // Whether the window claims the point (its hit-test answer).
    virtual bool HitTest(const Core::C2DPoint& point);

    bool HasBuffer() const { return m_buffer != nullptr; }

private:
    void OnOpacityChanged();

    CWidgetBase& m_widget;
    std::unique_ptr<Graphics::CDIBBitmap> m_buffer;
    Core::TCommand<CWidgetDrawer> m_onOpacityChanged{this, &CWidgetDrawer::OnOpacityChanged};
};

} // namespace Morvo::GUI
