/*
 * Draws the grid behind a graph from two axis configurations, which supply the number of visible
 * positions and the default position. Draw turns each count into a step between lines, and the two
 * line methods walk from the origin towards both edges, drawing subdivisions and then the main
 * line at each step. Positions are fractions of the axis until they are rounded to pixels, and
 * lines outside the area are dropped. Changes to the configurations arrive through two relays, one
 * that redraws and one that reports new extra pixels.
 */
#include "controls/widgets/CGridGraphics.h"

#include "controls/controllers/IParamViewerConfig.h"
#include "controls/widgets/AxisSteps.h"
#include "graphics/draw/DrawFunctions.h"

#include <cmath>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// The axis's count of visible positions as a double (a zoom makes it
// fractional); a continuous axis has one per pixel.
double VisibleCount(const Controls::IParamViewerConfig& config, int axisPixels)
{
    // A count of -1 marks a continuous axis, which is given its pixel count instead.
    const double count = config.GetVisiblePositionsCount();
    return AxisSteps::LimitCount(count == -1.0 ? double(axisPixels) : count, axisPixels);
}

// Very large counts fall back to one subdivision per pixel of the axis, which bounds the work for
// each interval.
int LimitSubdivisions(int count, int axisPixels)
{
    return count > AxisSteps::kMaxPerPixel * axisPixels ? axisPixels : count;
}

// Calls `draw` with each distinct subdivision offset trunc(k * step / (n + 1)
// * length + 0.5), k = 1 to n, in order. Offsets closer than a pixel differ
// by at most one from the previous, so then every offset between the first
// and the last is drawn once.
template <class Draw>
void ForEachSubdivision(int n, double step, double length, Draw draw)
{
    if (n <= 0)
        return;
    const auto offset = [&](double k)
    {
        return std::trunc(k * step / (n + 1) * length + 0.5);
    };
    // True when neighbouring offsets are less than a pixel apart. Over a 10 pixel interval, n = 4
    // gives a spacing of 2 and the offsets 2, 4, 6 and 8 from the loop below; n = 19 gives a
    // spacing of 0.5, and this branch draws 1 to 10 once each instead of 19 lines.
    if (n + 1.0 > step * length)
    {
        const double last = offset(n);
        for (double s = offset(1); s <= last; s += 1.0)
            draw(s);
        return;
    }
    for (int k = 1; k <= n; ++k)
        draw(offset(k));
}

} // namespace

CGridGraphics::CGridGraphics(Controls::IParamViewerConfig& xConfig, Controls::IParamViewerConfig& yConfig)
    : m_xConfig(xConfig), m_yConfig(yConfig)
{
    // The size matters to the extra pixels as much as the zooms do, so the same relay listens to
    // all three events.
    m_xConfig.GetChangedEvent()->AddListener(m_redrawRelay);
    m_yConfig.GetChangedEvent()->AddListener(m_redrawRelay);
    GetSizeChangedEvent()->AddListener(m_extraPixelsRelay);
    m_xConfig.GetZoomChangedEvent()->AddListener(m_extraPixelsRelay);
    m_yConfig.GetZoomChangedEvent()->AddListener(m_extraPixelsRelay);
}

// The relays are members while the configurations live on, so each registration must be taken back
// before the relays are destroyed.
CGridGraphics::~CGridGraphics()
{
    m_yConfig.GetZoomChangedEvent()->RemoveListener(&m_extraPixelsRelay);
    m_xConfig.GetZoomChangedEvent()->RemoveListener(&m_extraPixelsRelay);
    GetSizeChangedEvent()->RemoveListener(&m_extraPixelsRelay);
    m_yConfig.GetChangedEvent()->RemoveListener(&m_redrawRelay);
    m_xConfig.GetChangedEvent()->RemoveListener(&m_redrawRelay);
}

void CGridGraphics::SelectKind(Graphics::IDrawSurface* surface, const SLineKind& kind) const
{
    Graphics::SetSourceColor(surface, kind.color, m_opacity);
    Graphics::ApplyStrokeStyle(surface, kind.penStyle);
}

void CGridGraphics::Draw(Graphics::IDrawSurface* surface)
{
    const Core::C2DSize size = GetSize();
    if (!surface || size.width < 1 || size.height < 1)
        return;
    surface->SaveState();
    surface->GetSettings()->SetLineWidth(1.0);
    // The line methods divide by the count less one, so they run just for counts above 1.
    const double nx = VisibleCount(m_xConfig, size.width);
    if (nx > 1.0 && m_xLinesVisible)
        DrawVerticalLines(surface, nx);
    const double ny = VisibleCount(m_yConfig, size.height);
    if (ny > 1.0 && m_yLinesVisible)
        DrawHorizontalLines(surface, ny);
    // Last, over everything else.
    if (nx > 0.0 && m_xLinesVisible)
    {
        // The vertical origin line needs no step, so an axis with a single position still shows
        // it. The column stays a double until it has passed the range check, because a zoomed
        // origin can lie far outside the view and might not fit an int.
        const double x = std::trunc(m_xConfig.GetDefaultPosition(false) * (size.width - 1) + 0.5);
        if (x >= 0.0 && x < size.width)
        {
            SelectKind(surface, m_origin);
            Graphics::DrawLine(surface, Core::C2DPoint(int(x), size.height), Core::C2DPoint(int(x), 0));
        }
    }
    surface->RestoreState();
}

void CGridGraphics::DrawVerticalLines(Graphics::IDrawSurface* surface, double count)
{
    const int width = GetSize().width;
    const int height = GetSize().height;
    // A one-pixel axis puts every position on column 0.
    if (width < 2)
        return;
    const double length = width - 1;
    // Distance between neighbouring positions as a fraction of the axis: 5 positions give 0.25,
    // which on a width of 101 is 25 pixels. From an origin at 0 the main lines then fall on
    // columns 25, 50, 75 and 100.
    const double step = 1.0 / (count - 1.0);
    const double origin = m_xConfig.GetDefaultPosition(false);
    const int subdivisions = LimitSubdivisions(m_xSubdivisions, width);
    const auto column = [&](double p)
    {
        return std::trunc(p * length + 0.5);
    };
    const auto line = [&](double x)
    {
        if (x >= 0.0 && x < width)
            Graphics::DrawLine(surface, Core::C2DPoint(int(x), height), Core::C2DPoint(int(x), 0));
    };
    // Subdivisions and main lines alternate, so both helpers select their own kind before drawing;
    // otherwise a line would take the colour of the one before it.
    const auto subdivide = [&](double x, double direction)
    {
        if (subdivisions <= 0)
            return;
        SelectKind(surface, m_subdivision);
        ForEachSubdivision(subdivisions, step, length, [&](double s) { line(x + direction * s); });
    };
    const auto main = [&](double x)
    {
        SelectKind(surface, m_main);
        line(x);
    };

    // Rightwards; subdivisions lie before each main line.
    const auto pastLeftEdge = [&](double q)
    {
        return column(q) >= 0.0;
    };
    // The walk starts one step away because Draw adds the origin line itself at the end.
    double p = origin + step;
    // When the first position is still left of the view, the walk starts from the p that
    // FirstPositionInside supplies, or is skipped if it reports none. The limit is -1.5 / length
    // because trunc rounds towards zero: p * length + 0.5 still gives column 0 until it falls to
    // -1.
    if (pastLeftEdge(p) || AxisSteps::FirstPositionInside(origin, step, -1.5 / length, pastLeftEdge, p))
    {
        double x = column(p);
        while (x < width)
        {
            subdivide(x, -1.0);
            main(x);
            p += step;
            x = column(p);
        }
        // The main line that ended the loop is off the view, but some of its subdivisions may not
        // be. With width 101, lines at 30, 60 and 90 and two subdivisions, the next line would be
        // at 120: its subdivision at 110 is dropped and the one at 100 is drawn.
        subdivide(x, -1.0);
    }
    // Leftwards.
    const auto beforeRightEdge = [&](double q)
    {
        return column(q) < width;
    };
    // Mirrors the walk above: subdivisions now lie to the right of each main line, between it and
    // the origin. A column is below width while p * length + 0.5 is, hence the limit (width - 0.5)
    // / length.
    p = origin - step;
    if (beforeRightEdge(p) ||
        AxisSteps::FirstPositionInside(origin, -step, (width - 0.5) / length, beforeRightEdge, p))
    {
        double x = column(p);
        while (x >= 0.0)
        {
            subdivide(x, 1.0);
            main(x);
            p -= step;
            x = column(p);
        }
        subdivide(x, 1.0);
    }
}

void CGridGraphics::DrawHorizontalLines(Graphics::IDrawSurface* surface, double count)
{
    const int width = GetSize().width;
    const int height = GetSize().height;
    if (height < 2)
        return;
    const double length = height - 1;
    const double step = 1.0 / (count - 1.0);
    const double origin = m_yConfig.GetDefaultPosition(false);
    const int subdivisions = LimitSubdivisions(m_ySubdivisions, height);
    // Position 0 is the bottom row.
    const auto row = [&](double p)
    {
        // On a height of 101, position 0 gives row 100, 0.25 gives row 75 and 1 gives row 0.
        return height - std::trunc(p * length + 0.5) - 1.0;
    };
    const auto line = [&](double y)
    {
        if (y >= 0.0 && y < height)
            Graphics::DrawLine(surface, Core::C2DPoint(width, int(y)), Core::C2DPoint(0, int(y)));
    };
    const auto subdivide = [&](double y, double direction)
    {
        if (subdivisions <= 0)
            return;
        SelectKind(surface, m_subdivision);
        ForEachSubdivision(subdivisions, step, length, [&](double s) { line(y + direction * s); });
    };
    const auto main = [&](double y)
    {
        SelectKind(surface, m_main);
        line(y);
    };

    // Drawn before the other horizontal lines, unlike the vertical origin line, so lines that land
    // on the same row cover it.
    SelectKind(surface, m_origin);
    line(row(origin));
    // Upwards; subdivisions lie below each main line.
    const auto aboveBottomEdge = [&](double q)
    {
        return row(q) < height;
    };
    double p = origin + step;
    // A larger position means a smaller row, so the bottom edge takes the limit that the left edge
    // has for columns.
    if (aboveBottomEdge(p) || AxisSteps::FirstPositionInside(origin, step, -1.5 / length, aboveBottomEdge, p))
    {
        double y = row(p);
        while (y >= 0.0)
        {
            subdivide(y, 1.0);
            main(y);
            p += step;
            y = row(p);
        }
        subdivide(y, 1.0);
    }
    // Downwards.
    const auto belowTopEdge = [&](double q)
    {
        return row(q) >= 0.0;
    };
    // Row 0 is reached while p * length + 0.5 stays below height, which gives the limit passed
    // below.
    p = origin - step;
    if (belowTopEdge(p) ||
        AxisSteps::FirstPositionInside(origin, -step, (height - 0.5) / length, belowTopEdge, p))
    {
        double y = row(p);
        while (y < height)
        {
            subdivide(y, -1.0);
            main(y);
            p -= step;
            y = row(p);
        }
        subdivide(y, -1.0);
    }
}

bool CGridGraphics::SetOpacity(double opacity)
{
    // Takes effect at the next Draw, where SelectKind reads it.
    m_opacity = opacity;
    return true;
}

void CGridGraphics::SetXLinesVisible(bool visible)
{
    if (visible == m_xLinesVisible)
        return;
    m_xLinesVisible = visible;
    InvalidateAll();
}

void CGridGraphics::SetYLinesVisible(bool visible)
{
    if (visible == m_yLinesVisible)
        return;
    m_yLinesVisible = visible;
    InvalidateAll();
}

// Shared by the setters of the three line kinds; an equal colour returns early and so costs no
// redraw.
void CGridGraphics::SetKindColor(SLineKind& kind, const Graphics::CRGBColor& color)
{
    if (color == kind.color)
        return;
    kind.color = color;
    InvalidateAll();
}

void CGridGraphics::SetKindPenStyle(SLineKind& kind, int penStyle)
{
    if (penStyle == kind.penStyle)
        return;
    kind.penStyle = penStyle;
    InvalidateAll();
}

void CGridGraphics::SetColor(const Graphics::CRGBColor& color)
{
    SetKindColor(m_main, color);
}

void CGridGraphics::SetPenStyle(int penStyle)
{
    SetKindPenStyle(m_main, penStyle);
}

void CGridGraphics::SetOriginColor(const Graphics::CRGBColor& color)
{
    SetKindColor(m_origin, color);
}

void CGridGraphics::SetOriginPenStyle(int penStyle)
{
    SetKindPenStyle(m_origin, penStyle);
}

void CGridGraphics::SetSubdivColor(const Graphics::CRGBColor& color)
{
    SetKindColor(m_subdivision, color);
}

void CGridGraphics::SetSubdivPenStyle(int penStyle)
{
    SetKindPenStyle(m_subdivision, penStyle);
}

// The count is stored as given and limited during drawing, so the getter returns what was set.
// Zero or less draws no subdivisions.
void CGridGraphics::SetXSubdivCount(int count)
{
    if (count == m_xSubdivisions)
        return;
    m_xSubdivisions = count;
    InvalidateAll();
}

void CGridGraphics::SetYSubdivCount(int count)
{
    if (count == m_ySubdivisions)
        return;
    m_ySubdivisions = count;
    InvalidateAll();
}

double CGridGraphics::GetXExtraPixels() const
{
    // Zoom 2.5 on a width of 200 gives 300 pixels; zoom 1 gives none.
    return (m_xConfig.GetZoom() - 1.0) * GetSize().width;
}

double CGridGraphics::GetYExtraPixels() const
{
    return (m_yConfig.GetZoom() - 1.0) * GetSize().height;
}

} // namespace Morvo::DataModel::GUIWidgets
