#pragma once

#include "controls/widgets/CHSVColorRange.h"
#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/CBitmap.h"

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/threads/CPreciseCPUWatch.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Morvo::DataModel::Controls
{
class ICurveViewer;
}

namespace Morvo::DataModel::GUIWidgets
{

// The history of a curve as a scrolling picture, like a spectrogram. Each
// timer tick samples the curve along its x axis into one new slice of a
// ring image (a column, or a row when vertical), colouring each y position
// through a colour range; slices skipped since the last tick are
// interpolated. The picture spans `duration` milliseconds with the newest
// slice at the right (bottom) edge. Time is read from a stopwatch and the
// part of a slice not yet drawn is carried over, so timer jitter does not
// make the scrolling drift. The viewer is borrowed and must outlive the
// drawer. User-interface thread only.
class CGUICurveOverTimeColorMapDrawer : public Graphics::C2DGraphicsBase
{
public:
    // The counter is the stopwatch's time base, borrowed; null takes the
    // monotonic clock.
    explicit CGUICurveOverTimeColorMapDrawer(Controls::ICurveViewer& viewer,
                                             const System::IPreciseCounter* counter = nullptr);
    CGUICurveOverTimeColorMapDrawer(const CGUICurveOverTimeColorMapDrawer&) = delete;
    CGUICurveOverTimeColorMapDrawer& operator=(const CGUICurveOverTimeColorMapDrawer&) = delete;
    ~CGUICurveOverTimeColorMapDrawer() override;

    void Draw(Graphics::IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint&) const override { return true; }
    // The alpha of the whole picture; never redraws.
    bool SetOpacity(double opacity) override;
    bool HasTransparency() const override { return false; }

    // These fire the settings event on a change and never repaint. New
    // colours apply to new slices only; a new rate at the next size check.
    void SetLowColor(const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetLowColor() const { return m_lowColor; }
    void SetHighColor(const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetHighColor() const { return m_highColor; }
    // Stored only.
    void SetAntiAlias(bool antiAlias);
    bool IsAntiAlias() const { return m_antiAlias; }
    // Slices and samples per pixel; at most 4 are used.
    void SetSampleRate(float sampleRate);
    float GetSampleRate() const { return m_sampleRate; }
    Core::IEventProvider* GetSettingsChangedEvent() const { return &m_settingsChanged; }

    // 0: time runs to the right and the curve's x up the height; 1: time
    // runs down and x across; other values draw nothing. A change clears
    // the picture.
    void SetOrientation(int orientation);
    int GetOrientation() const { return m_orientation; }
    // Milliseconds across the picture; 0 or below writes nothing. A change
    // clears the picture.
    void SetDuration(int durationMs);
    int GetDuration() const { return m_duration; }
    // Paused, ticks do nothing and the picture freezes; resuming clears it.
    void SetPaused(bool paused);
    bool IsPaused() const { return !m_running; }

    // How far the zoomed axes reach beyond the drawer, in pixels.
    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    // Fired on a size change or a zoom change of either axis.
    Core::IEventProvider* GetExtraPixelsChangedEvent() const { return &m_extraPixelsChanged; }

    // The timer's callback: writes the slices that time has passed.
    void OnTimer();
    // Clears the picture and restarts time.
    void Reset();

    // The ring in use: slices along time, samples along the curve's x axis,
    // and the ring index of the newest slice (-1 before the first).
    int GetSlicesCount() const { return m_slices; }
    int GetSamplesCount() const { return m_samples; }
    int GetWriteIndex() const { return m_writeIndex; }

private:
    bool IsVertical() const { return m_orientation == 1; }
    void CheckSize();
    void WriteSlices();
    // Colours ring slice `slice` from the stored values of the two slots,
    // `fraction` of the way from the older to the newer.
    void FillSlice(int slice, double fraction);
    void OnExtraPixelsChanged() { m_extraPixelsChanged.Notify(); }
    // Deliberately idle: the picture follows the curve through the timer.
    void OnViewerChanged() {}

    Controls::ICurveViewer& m_viewer;
    Graphics::CRGBColor m_lowColor{0, 0, 0};
    Graphics::CRGBColor m_highColor{255, 255, 255};
    mutable Core::CEventProvider m_settingsChanged;
    mutable Core::CEventProvider m_extraPixelsChanged;
    float m_sampleRate = 1.0f;
    bool m_antiAlias = false;
    double m_opacity = 1.0;
    Core::TCommand<CGUICurveOverTimeColorMapDrawer> m_extraPixelsRelay{
        this, &CGUICurveOverTimeColorMapDrawer::OnExtraPixelsChanged};
    Core::TCommand<CGUICurveOverTimeColorMapDrawer> m_changeRelay{
        this, &CGUICurveOverTimeColorMapDrawer::OnViewerChanged};
    CHSVColorRange m_colors;
    int m_orientation = 0;
    int m_duration = 5000;
    bool m_running = true;
    System::CPreciseCPUWatch m_watch;
    Graphics::CDIBBitmap m_ring{{0, 0}, 32};
    int m_slices = 0;
    int m_samples = 0;
    // Which of each pair holds the newest slice's y position.
    int m_slot = 0;
    std::vector<std::array<double, 2>> m_values;
    // Milliseconds already turned into slices.
    double m_accounted = 0.0;
    int m_writeIndex = -1;
};

} // namespace Morvo::DataModel::GUIWidgets
