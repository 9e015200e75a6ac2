/*
 * Samples a curve and draws it as a line, bars or a filled area. Draw picks the sample count and
 * spacing, sets up coordinates with u along the axis and rows along the value, skips what lies
 * before the clip and reads each row through PlotAt. PlotAt keeps the rows it evaluates, as far as
 * there is room; KeepPlotsFor and OnViewerChanged empty that store when the sampling, the size or
 * the curve changes. KeepPlotsFor therefore has to run before the first PlotAt of a paint. HitTest
 * asks the viewer directly and leaves the kept rows alone.
 */
#include "controls/widgets/CCurveGraphics.h"

#include "controls/controllers/ICurveViewer.h"
#include "controls/controllers/IParamViewerConfig.h"
#include "graphics/draw/DrawFunctions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

constexpr int kAntialiasNone = 1;
constexpr int kAntialiasBest = 6;
// Samples closer than a quarter pixel show nothing more and only cost time.
constexpr float kMaxSampleRate = 4.0f;
// Above this density Draw takes one sample per pixel instead of one per position.
constexpr double kMaxPositionsPerPixel = 4.0;
// Far outside any plot, yet well inside cairo's fixed-point range.
constexpr double kMaxPlotPixels = 1.0e6;

// NaN and +infinity go above the plot, -infinity below it.
double MakeFinite(double position)
{
    // Positions inside the plot run from 0 to 1, so 2.0 and -1.0 lead the curve clearly out of it
    // while all later arithmetic stays finite.
    if (std::isnan(position) || position == std::numeric_limits<double>::infinity())
        return 2.0;
    if (position == -std::numeric_limits<double>::infinity())
        return -1.0;
    return position;
}

double ToPlot(double position, int extent)
{
    // Position 1 lands on the last row, not one past it: with an extent of 101, 0.5 gives 50 and
    // 1.0 gives 100.
    return std::clamp(MakeFinite(position) * (extent - 1), -kMaxPlotPixels, kMaxPlotPixels);
}

// Rows kept between paints at most; a wider plot evaluates the rest anew.
constexpr int64_t kMaxKeptPlots = 16384;

} // namespace

CCurveGraphics::CCurveGraphics(Controls::ICurveViewer& viewer) : m_viewer(viewer)
{
    m_viewer.GetZoomChangedEvent()->AddListener(m_extraPixelsRelay);
    GetSizeChangedEvent()->AddListener(m_extraPixelsRelay);
    m_viewer.GetChangedEvent()->AddListener(m_redrawRelay);
}

CCurveGraphics::~CCurveGraphics()
{
    // The relays are members, so each event must drop its relay before this object is gone.
    m_viewer.GetChangedEvent()->RemoveListener(&m_redrawRelay);
    GetSizeChangedEvent()->RemoveListener(&m_extraPixelsRelay);
    m_viewer.GetZoomChangedEvent()->RemoveListener(&m_extraPixelsRelay);
}

void CCurveGraphics::Draw(Graphics::IDrawSurface* surface)
{
    const Core::C2DSize size = GetSize();
    if (!surface || size.width < 1 || size.height < 1)
        return;
    const bool vertical = m_viewer.IsVertical();
    const int length = vertical ? size.height : size.width;
    const int extent = vertical ? size.width : size.height;
    // One pixel along x has no room for a second sample.
    if (length < 2)
        return;

    int64_t count = 0;
    double step = 0.0;
    const double visible = m_viewer.GetXConfig()->GetVisiblePositionsCount();
    if (visible == -1.0)
    {
        const float rate = std::min(m_sampleRate, kMaxSampleRate);
        // The negated test also refuses a NaN rate, which std::min lets through.
        if (!(rate > 0.0f))
            return;
        // Rounded to the nearest count. 300 pixels at a rate of 0.5 give 150 samples 2 pixels
        // apart, the last at 298, so the line and area styles add pixel 299 themselves further
        // down.
        count = int64_t(std::trunc(float(length) * rate + 0.5f));
        step = double(1.0f / rate);
    }
    else if (visible >= 2.0)
    {
        if (size.width < 2 || size.height < 2)
            return;
        // Positions spread from the first pixel to the last. On 100 pixels, 5 positions lie 99 / 4
        // = 24.75 apart, while 500 exceed the limit of 400 and become 100 samples one pixel apart.
        count = visible > kMaxPositionsPerPixel * length ? length : int64_t(std::trunc(visible));
        step = double(length - 1) / double(count - 1);
    }
    if (count < 2 || !(step > 0.0))
        return;

    // All early returns lie above this line and the switch below only breaks, so RestoreState at
    // the end always matches. A new return in between would leave the transform and settings
    // changed.
    surface->SaveState();
    Graphics::SetSourceColor(surface, m_color, m_opacity);
    Graphics::IDrawSettings* settings = surface->GetSettings();
    settings->SetLineWidth(m_lineWidth);
    settings->SetAntialias(m_antiAlias ? kAntialiasBest : kAntialiasNone);
    Graphics::IDrawTransform* transform = surface->GetTransform();
    // The order of these calls matters, as each works in the coordinates left by the one before:
    // first the turn or the move to the bottom edge, then the flip that makes rows grow in the
    // direction of rising values.
    if (vertical)
        transform->Rotate(90.0);
    else
        transform->Translate(0.0, size.height);
    transform->Scale(1.0, -1.0);
    // Moves whole coordinates onto pixel centres, so that a line one pixel wide covers one row of
    // pixels instead of half of two.
    transform->Translate(0.5, 0.5);

    double clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
    // Read after the transform is set, because the extents are compared with u, which is in the
    // transformed coordinates.
    surface->GetClipping()->GetClipExtents(clipX, clipY, clipWidth, clipHeight);
    // The first sample drawn is the last one before the repainted part.
    double u = 0.0;
    int64_t i = 0;
    // u and i must advance together, since i picks the kept row that belongs to u.
    while (i < count && u < clipX - step)
    {
        u += step;
        ++i;
    }
    // One step beyond the clip, so that the segment crossing its far edge is still drawn.
    const double uEnd = clipX + clipWidth + step;
    const double last = length - 1;
    KeepPlotsFor(count, step, last, extent);
    const double baseline = ToPlot(m_viewer.GetYConfig()->GetDefaultPosition(false), extent);

    Graphics::IDrawPath* path = surface->GetPath();
    switch (m_graphStyle)
    {
    case 0:
    case 2:
    {
        const bool filled = m_graphStyle == 2;
        path->Clear();
        bool any = false;
        double lastDrawn = 0.0;
        for (; i < count && u < uEnd; ++i, u += step)
        {
            const double v = PlotAt(i, u, last, extent);
            // An area's outline starts on the baseline and rises to the first sample, so it needs
            // a LineTo for that sample too. A line starts on the sample itself and skips it.
            if (!any)
                path->MoveTo(u, filled ? baseline : v);
            if (any || filled)
                path->LineTo(u, v);
            any = true;
            lastDrawn = u;
        }
        if (!any)
            break;
        // The samples may stop short of the last pixel; the plot never does.
        if (lastDrawn < last && u < uEnd)
        {
            // Index -1 selects PlotAt's separate slot, because the last pixel need not fall on a
            // sample.
            path->LineTo(last, PlotAt(-1, last, last, extent));
            lastDrawn = last;
        }
        if (filled)
        {
            path->LineTo(lastDrawn, baseline);
            path->Close();
            surface->FillPath();
        }
        else
            surface->StrokePath();
        break;
    }
    case 1:
    {
        // Bounded by pixels and not by count. PlotAt copes with an index past the kept rows by
        // evaluating it without storing.
        const double limit = std::min(uEnd, double(length));
        for (; u < limit; u += step, ++i)
        {
            const double v = PlotAt(i, u, last, extent);
            if (v == baseline)
                continue;
            path->Clear();
            path->MoveTo(u, baseline);
            path->LineTo(u, v);
            surface->StrokePath();
        }
        break;
    }
    default:
        break;
    }
    surface->RestoreState();
}

double CCurveGraphics::PlotAt(int64_t index, double u, double last, int extent)
{
    const bool atLast = index < 0;
    // Picks one of three: the slot of the last pixel for a negative index, the row in the store,
    // or no slot at all for an index beyond it, which is then evaluated on each call.
    double* kept = atLast ? &m_lastPlot : index < int64_t(m_plots.size()) ? &m_plots[size_t(index)] : nullptr;
    if (kept && (atLast ? m_lastPlotKept : !std::isnan(*kept)))
        return *kept;
    // Rows are always finite, so NaN is free to mark a row not taken yet.
    const double row = ToPlot(m_viewer.GetYPosition(u / last, false), extent);
    if (kept)
        *kept = row;
    if (atLast)
        m_lastPlotKept = true;
    return row;
}

void CCurveGraphics::KeepPlotsFor(int64_t count, double step, double last, int extent)
{
    // The address serves only for comparison and is never read through. A curve altered in place
    // keeps its address, so that case depends on OnViewerChanged.
    const void* curve = &m_viewer.GetCurve()->GetValue();
    if (count == m_plotCount && step == m_plotStep && last == m_plotLast && extent == m_plotExtent &&
        curve == m_plotCurve)
        return;
    m_plotCount = count;
    m_plotStep = step;
    m_plotLast = last;
    m_plotExtent = extent;
    m_plotCurve = curve;
    ForgetPlots();
}

void CCurveGraphics::ForgetPlots()
{
    // Sized by the current sample count, so KeepPlotsFor sets m_plotCount before calling this.
    m_plots.assign(size_t(std::min(m_plotCount, kMaxKeptPlots)), std::numeric_limits<double>::quiet_NaN());
    m_lastPlotKept = false;
}

void CCurveGraphics::OnViewerChanged()
{
    // The rows go first, so that the repaint asked for next evaluates the changed curve.
    ForgetPlots();
    InvalidateAll();
}

bool CCurveGraphics::HitTest(const Core::C2DPoint& point) const
{
    const Core::C2DSize size = GetSize();
    if (size.width <= 1 || size.height <= 1)
        return false;
    const double rows = size.height - 1;
    const double y = MakeFinite(m_viewer.GetYPosition(double(point.x) / (size.width - 1), false));
    // Kept in double: a far curve must not overflow an integer row.
    const double row = std::trunc(rows * (1.0 - y) + 0.5);
    // Rows count from the top here, as point.y does. With a height of 101 and y = 0.75, row is
    // trunc(100 * 0.25 + 0.5) = 25, and a line is hit on rows 23 to 26.
    const double py = point.y;
    if (m_graphStyle == 0)
        return row - 2 <= py && py < row + 2;
    const double base = MakeFinite(m_viewer.GetYConfig()->GetDefaultPosition(false));
    const double baseRow = std::trunc((1.0 - base) * rows + 0.5);
    // Above the baseline the span starts at the curve and runs down to it; from the baseline on it
    // ends at the curve. With baseRow 50 and row 25, row 30 is a hit and row 60 is not.
    return py < baseRow ? py >= row : py <= row;
}

bool CCurveGraphics::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CCurveGraphics::SetColor(const Graphics::CRGBColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    InvalidateAll();
}

void CCurveGraphics::SetPenStyle(int penStyle)
{
    if (penStyle == m_penStyle)
        return;
    m_penStyle = penStyle;
    InvalidateAll();
}

void CCurveGraphics::SetGraphStyle(int graphStyle)
{
    if (graphStyle == m_graphStyle)
        return;
    m_graphStyle = graphStyle;
    InvalidateAll();
}

void CCurveGraphics::SetSampleRate(float sampleRate)
{
    if (sampleRate == m_sampleRate)
        return;
    m_sampleRate = sampleRate;
    InvalidateAll();
}

void CCurveGraphics::SetAntiAlias(bool antiAlias)
{
    if (antiAlias == m_antiAlias)
        return;
    m_antiAlias = antiAlias;
    InvalidateAll();
}

void CCurveGraphics::SetLineWidth(float lineWidth)
{
    if (lineWidth == m_lineWidth)
        return;
    m_lineWidth = lineWidth;
    InvalidateAll();
}

double CCurveGraphics::GetXExtraPixels() const
{
    // A zoom of 1 gives 0; a zoom of 3 on a width of 200 gives (3 - 1) * 200 = 400.
    return (m_viewer.GetXConfig()->GetZoom() - 1.0) * GetSize().width;
}

double CCurveGraphics::GetYExtraPixels() const
{
    return (m_viewer.GetYConfig()->GetZoom() - 1.0) * GetSize().height;
}

} // namespace Morvo::DataModel::GUIWidgets
