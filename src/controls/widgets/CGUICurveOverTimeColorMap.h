#pragma once

#include "controls/controllers/CCurveViewer.h"
#include "controls/widgets/CGUICurveOverTimeColorMapDrawer.h"
#include "gui/lightwidgets/CLightWidget.h"

#include "core/events/TCommand.h"

namespace Morvo::System
{
class ITimerProvider;
}

namespace Morvo::DataModel::GUIWidgets
{

// The curve-over-time colour map: a curve's history scrolling past, sampled
// every 50 ms on the timer provider's thread (the user-interface thread).
// It lets the mouse through. The timer provider and the curve are borrowed
// and must outlive the widget; the counter, when given, is the drawer's
// time base (see CGUICurveOverTimeColorMapDrawer).
class CGUICurveOverTimeColorMap : public GUI::CLightWidget
{
public:
    CGUICurveOverTimeColorMap(System::ITimerProvider& timers, IConstCaptureCurve& curve,
                              const System::IPreciseCounter* counter = nullptr);
    ~CGUICurveOverTimeColorMap() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_drawer; }

    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CGUICurveOverTimeColorMapDrawer& GetMapDrawer() { return m_drawer; }

    // Registers the drawer's tick at the new period, replacing the previous
    // registration.
    void SetRefreshPeriod(int periodMs);
    int GetRefreshPeriod() const { return m_refreshPeriod; }

private:
    Controls::CCurveViewer m_viewer;
    CGUICurveOverTimeColorMapDrawer m_drawer;
    System::ITimerProvider& m_timers;
    Core::TCommand<CGUICurveOverTimeColorMapDrawer> m_tick{&m_drawer,
                                                           &CGUICurveOverTimeColorMapDrawer::OnTimer};
    // The provider's handle; null while unregistered.
    Core::ICommand* m_registration = nullptr;
    int m_refreshPeriod = 0;
};

} // namespace Morvo::DataModel::GUIWidgets
