/*
 * Turns timer ticks into slices of a ring bitmap and paints that ring unrolled, newest slice last.
 * OnTimer lets CheckSize match the ring to the size, sample rate and zoom, then WriteSlices works
 * out how many slices are due, samples the curve once and has FillSlice colour them. Draw checks
 * the size too, then paints the ring in two parts split after the write index. Reset restarts the
 * ring, stored values, clock and index together, since each is meaningful only with the others.
 */
#include "controls/widgets/CGUICurveOverTimeColorMapDrawer.h"

#include "controls/controllers/ICurveViewer.h"
#include "controls/controllers/IParamViewerConfig.h"
#include "controls/widgets/ColorMapSampling.h"
#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/DrawFunctions.h"

#include <algorithm>
#include <climits>

namespace Morvo::DataModel::GUIWidgets
{

CGUICurveOverTimeColorMapDrawer::CGUICurveOverTimeColorMapDrawer(Controls::ICurveViewer& viewer,
                                                                 const System::IPreciseCounter* counter)
    : m_viewer(viewer), m_watch(counter)
{
    GetSizeChangedEvent()->AddListener(m_extraPixelsRelay);
    m_viewer.GetZoomChangedEvent()->AddListener(m_extraPixelsRelay);
    m_viewer.GetChangedEvent()->AddListener(m_changeRelay);
    // The range must start with the same colours as the fields, because the setters return early
    // when given the current colour.
    m_colors.SetLowColor(m_lowColor);
    m_colors.SetHighColor(m_highColor);
    Reset();
}

CGUICurveOverTimeColorMapDrawer::~CGUICurveOverTimeColorMapDrawer()
{
    // The viewer outlives the drawer, so its events must drop the relays before these are
    // destroyed.
    m_viewer.GetChangedEvent()->RemoveListener(&m_changeRelay);
    m_viewer.GetZoomChangedEvent()->RemoveListener(&m_extraPixelsRelay);
    GetSizeChangedEvent()->RemoveListener(&m_extraPixelsRelay);
}

void CGUICurveOverTimeColorMapDrawer::Reset()
{
    m_watch.Start();
    m_ring.Clear();
    std::fill(m_values.begin(), m_values.end(), std::array<double, 2>{0.0, 0.0});
    m_slot = 0;
    m_accounted = 0.0;
    m_writeIndex = -1;
}

void CGUICurveOverTimeColorMapDrawer::CheckSize()
{
    const Core::C2DSize size = GetSize();
    const int timePixels = IsVertical() ? size.height : size.width;
    const int samplePixels = IsVertical() ? size.width : size.height;
    const int slices = ColorMapSampling::RateSamples(timePixels, m_sampleRate);
    int samples = ColorMapSampling::RateSamples(samplePixels, m_sampleRate);
    // Room for the positions a positions zoom adds; they are not drawn.
    int extent = samples;
    const Controls::IParamViewerConfig* x = m_viewer.GetXConfig();
    const double visible = x->GetVisiblePositionsCount();
    // At -1 the sample count from the rate stands; otherwise the visible positions decide it. The
    // extent never falls below samples, so the rows or columns FillSlice writes fit the ring.
    if (visible != -1.0)
    {
        samples = ColorMapSampling::PositionSamples(visible, samplePixels);
        const int zoomed = x->GetZoomedPositionsCount();
        extent = zoomed > samples && zoomed <= AxisSteps::kMaxPerPixel * samplePixels ? zoomed : samples;
    }

    const Core::C2DSize needed = IsVertical() ? Core::C2DSize(extent, slices) : Core::C2DSize(slices, extent);
    bool renewed = false;
    if (m_ring.GetSize() != needed)
    {
        m_ring.SetSize(needed);
        // The values only ever grow, so they hold at least as many pairs as there are samples.
        if (m_values.size() < size_t(std::max(extent, 0)))
            m_values.resize(size_t(extent));
        renewed = true;
    }
    // A new extent alone also resets, since the ring has been resized even though the counts in
    // use are unchanged.
    if (renewed || slices != m_slices || samples != m_samples)
    {
        m_slices = slices;
        m_samples = samples;
        Reset();
    }
}

void CGUICurveOverTimeColorMapDrawer::OnTimer()
{
    if (!m_running)
        return;
    CheckSize();
    // WriteSlices divides by the duration and by samples - 1, so neither may be zero.
    if (m_slices > 1 && m_samples > 1 && m_duration > 0)
    {
        WriteSlices();
        InvalidateAll();
    }
}

void CGUICurveOverTimeColorMapDrawer::WriteSlices()
{
    if (!m_ring.GetPixels())
        return;
    // The first tick makes slice 0 the starting point and leaves it cleared; writing begins at
    // slice 1, interpolated from the zeros Reset stored.
    if (m_writeIndex == -1)
        m_writeIndex = 0;
    const double elapsed = double(m_watch.GetElapsedTicks()) * 1000.0 / double(m_watch.GetFrequency());
    // Rounds to the nearest slice. With 500 slices over 5000 ms a slice lasts 10 ms: 47 ms
    // unaccounted gives 5.2, so 5 slices.
    const double passed = (elapsed - m_accounted) / m_duration * m_slices + 0.5;
    // Written as a negation so that a NaN also returns. The time stays unaccounted and counts
    // towards the next tick.
    if (!(passed >= 1.0))
        return;
    // Keeps n * duration inside 64 bits whatever the stall.
    const int64_t most = (INT64_MAX / 2) / m_duration;
    const int64_t n = passed < double(most) ? int64_t(passed) : most;
    // Adds the time of whole slices, not the elapsed time. In the example above it becomes 50 ms,
    // 3 ms ahead of the clock, and the next tick makes up the difference.
    m_accounted += double(n * int64_t(m_duration)) / m_slices;
    const int newest = int((m_writeIndex + n) % m_slices);
    if (newest == m_writeIndex)
        return;

    // The former newest values become the older end of the interpolation, and the new samples
    // overwrite the ones before them.
    m_slot = 1 - m_slot;
    // Spreads the samples over x from 0 to 1, both ends included: 5 samples lie 0.25 apart.
    const double dx = 1.0 / (m_samples - 1);
    double x = 0.0;
    for (int j = 0; j < m_samples; ++j, x += dx)
        m_values[size_t(j)][size_t(m_slot)] = m_viewer.GetYPosition(x, true);
    // With 100 slices, index 10 and n = 250, slice 60 takes the sample; the loop below runs k from
    // 151 to 249, filling slices 61 to 99 and then 0 to 59.
    FillSlice(newest, 1.0);
    // Only the last turn of the ring survives a long gap, and it must not
    // overwrite the sampled slice.
    for (int64_t k = std::max<int64_t>(1, n - m_slices + 1); k < n; ++k)
        FillSlice(int((m_writeIndex + k) % m_slices), double(k) / double(n));
    m_writeIndex = newest;
}

void CGUICurveOverTimeColorMapDrawer::FillSlice(int slice, double fraction)
{
    auto* pixels = static_cast<uint8_t*>(m_ring.GetPixels());
    // The stride comes from the ring's full width, which a positions zoom can make larger than the
    // samples in use.
    const size_t stride = Graphics::GetDIBStride(m_ring.GetSize().width, 32);
    const int newer = m_slot;
    const int older = 1 - m_slot;
    for (int j = 0; j < m_samples; ++j)
    {
        const std::array<double, 2>& pair = m_values[size_t(j)];
        // The exact comparison works because the sampled slice is passed a literal 1.0; it then
        // takes its value without interpolation.
        const double y = fraction == 1.0
                             ? pair[size_t(newer)]
                             : pair[size_t(older)] + (pair[size_t(newer)] - pair[size_t(older)]) * fraction;
        const int column = IsVertical() ? j : slice;
        // When time runs across, the rows are flipped, so x = 0 lands in the last row in use.
        const int row = IsVertical() ? slice : m_samples - 1 - j;
        *reinterpret_cast<uint32_t*>(pixels + size_t(row) * stride + size_t(column) * 4) =
            ColorMapSampling::PremultipliedPixel(m_colors.GetColor(y), 255);
    }
}

void CGUICurveOverTimeColorMapDrawer::Draw(Graphics::IDrawSurface* surface)
{
    // A changed size resets the index to -1, so nothing is painted until a later tick writes
    // again.
    CheckSize();
    if (!surface || m_writeIndex == -1 || (m_orientation != 0 && m_orientation != 1) || m_samples <= 0 ||
        !m_ring.GetPixels())
        return;
    const Core::C2DSize size = GetSize();
    const int length = IsVertical() ? size.height : size.width;
    // The slice count is at least 2 here: the index leaves -1 only under that condition, and a new
    // count resets it.
    const double scale = double(length) / m_slices;
    const int newestLength = int((m_writeIndex + 1) * scale + 0.5);
    const int newestCount = m_writeIndex + 1;
    const int oldestCount = m_slices - newestCount;
    const auto part = [&](int first, int count, int at, int extent)
    {
        if (count < 1)
            return;
        if (IsVertical())
            Graphics::DrawBitmapScaled(surface, m_ring, Core::C2DRectangle(0, first, m_samples, count),
                                       Core::C2DRectangle(0, at, size.width, extent),
                                       Graphics::kFilterBilinear, m_opacity);
        else
            Graphics::DrawBitmapScaled(surface, m_ring, Core::C2DRectangle(first, 0, count, m_samples),
                                       Core::C2DRectangle(at, 0, extent, size.height),
                                       Graphics::kFilterBilinear, m_opacity);
    };
    // For a length of 200, 100 slices and index 24, slices 0 to 24 fill 150 to 199 and the older
    // slices 25 to 99 fill 0 to 149. Sharing one rounded length leaves no gap between the parts.
    part(0, newestCount, length - newestLength, newestLength);
    part(newestCount, oldestCount, 0, length - newestLength);
}

bool CGUICurveOverTimeColorMapDrawer::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CGUICurveOverTimeColorMapDrawer::SetLowColor(const Graphics::CRGBColor& color)
{
    if (color == m_lowColor)
        return;
    m_lowColor = color;
    m_colors.SetLowColor(color);
    m_settingsChanged.Notify();
}

void CGUICurveOverTimeColorMapDrawer::SetHighColor(const Graphics::CRGBColor& color)
{
    if (color == m_highColor)
        return;
    m_highColor = color;
    m_colors.SetHighColor(color);
    m_settingsChanged.Notify();
}

void CGUICurveOverTimeColorMapDrawer::SetAntiAlias(bool antiAlias)
{
    if (antiAlias == m_antiAlias)
        return;
    m_antiAlias = antiAlias;
    m_settingsChanged.Notify();
}

void CGUICurveOverTimeColorMapDrawer::SetSampleRate(float sampleRate)
{
    if (sampleRate == m_sampleRate)
        return;
    m_sampleRate = sampleRate;
    m_settingsChanged.Notify();
}

void CGUICurveOverTimeColorMapDrawer::SetOrientation(int orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    // In a square drawer the ring and its counts can stay the same, so CheckSize would not notice
    // the turn.
    Reset();
    InvalidateAll();
}

void CGUICurveOverTimeColorMapDrawer::SetDuration(int durationMs)
{
    if (durationMs == m_duration)
        return;
    m_duration = durationMs;
    // Slices already written stand for a different stretch of time and cannot share the ring with
    // new ones.
    Reset();
    InvalidateAll();
}

void CGUICurveOverTimeColorMapDrawer::SetPaused(bool paused)
{
    // The flags are opposites, so differing values mean the requested state already holds.
    if (paused != m_running)
        return;
    m_running = !paused;
    // Restarting the clock keeps the paused time from being filled in as skipped slices.
    if (!paused)
        Reset();
}

double CGUICurveOverTimeColorMapDrawer::GetXExtraPixels() const
{
    // A zoom of 2.5 over a width of 400 gives 600; a zoom of 1 gives 0.
    return (m_viewer.GetXConfig()->GetZoom() - 1.0) * GetSize().width;
}

double CGUICurveOverTimeColorMapDrawer::GetYExtraPixels() const
{
    return (m_viewer.GetYConfig()->GetZoom() - 1.0) * GetSize().height;
}

} // namespace Morvo::DataModel::GUIWidgets
