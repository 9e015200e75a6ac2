/*
 * Walks two curves in step and draws the combined points as a line, then as a half-transparent
 * curtain. The first pass evaluates the curves and stores the points; the second reads only those,
 * so the curves are sampled once per draw. Changes in either viewer arrive through one shared
 * listener.
 */
#include "controls/objects3d/C3DXYZCurves.h"

#include <GL/gl.h>

#include <algorithm>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

constexpr float kByteScale = 0.003921569f;

} // namespace

C3DXYZCurves::C3DXYZCurves(IConstCaptureCurve& xCurve, IConstCaptureCurve& yCurve)
    : m_xViewer(xCurve), m_yViewer(yCurve)
{
    m_xViewer.GetChangedEvent()->AddListener(m_changeListener);
    m_yViewer.GetChangedEvent()->AddListener(m_changeListener);
}

C3DXYZCurves::~C3DXYZCurves()
{
    // The listener is declared after both viewers and is destroyed before them, so it is detached
    // first.
    m_yViewer.GetChangedEvent()->RemoveListener(&m_changeListener);
    m_xViewer.GetChangedEvent()->RemoveListener(&m_changeListener);
}

void C3DXYZCurves::SetColor(const Graphics::CRGBColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    NotifyChanged();
}

void C3DXYZCurves::SetPositionsCount(int count)
{
    if (count == m_positionsCount)
        return;
    // Stored as given; the limit applies only when drawing. A count of 100000 is reported back
    // unchanged but draws 65536 points.
    m_positionsCount = count;
    NotifyChanged();
}

void C3DXYZCurves::DrawContent()
{
    const int n = std::min(m_positionsCount, kMaxDrawnPoints);
    // Also turns away zero and negative counts, and keeps n - 1 below from being a zero divisor.
    if (n < 2)
        return;
    const Controls::IParamViewerConfig* xAxis = m_xViewer.GetXConfig();
    const Controls::IParamViewerConfig* yAxis = m_yViewer.GetXConfig();
    const double xStart = xAxis->GetMinPosition(true);
    const double yStart = yAxis->GetMinPosition(true);
    // Each axis divides its own range into n - 1 steps, so both walks reach their ends together:
    // five points over 0 to 1 are 0.25 apart.
    const double xStep = (xAxis->GetMaxPosition(true) - xStart) / (n - 1);
    const double yStep = (yAxis->GetMaxPosition(true) - yStart) / (n - 1);
    const float r = m_color.r * kByteScale, g = m_color.g * kByteScale, b = m_color.b * kByteScale;

    // Resized to exactly n, so the curtain loop, which runs over the whole vector, meets no points
    // left from a longer draw.
    m_points.resize(size_t(n));
    glBegin(GL_LINES);
    glColor4f(r, g, b, GetOpacity());
    double tx = xStart, ty = yStart;
    for (int i = 0; i < n; ++i, tx += xStep, ty += yStep)
    {
        auto& p = m_points[size_t(i)];
        p = {m_xViewer.GetYPosition(tx, false), m_yViewer.GetYPosition(ty, false), (tx + ty) * 0.5};
        // Inner points end one segment and start the next.
        const int times = i == 0 || i == n - 1 ? 1 : 2;
        for (int k = 0; k < times; ++k)
            glVertex3d(p[0], p[1], p[2]);
    }
    glEnd();

    const double ax = m_xViewer.GetYConfig()->GetDefaultPosition(true);
    const double ay = m_yViewer.GetYConfig()->GetDefaultPosition(true);
    glBegin(GL_QUADS);
    glColor4f(r, g, b, GetOpacity() * 0.5f);
    // The first edge is sent once, axis point then curve point; the first two vertices of the loop
    // complete its quad.
    glVertex3d(ax, ay, m_points[0][2]);
    glVertex3d(m_points[0][0], m_points[0][1], m_points[0][2]);
    // Quads (A[j-1], P[j-1], P[j], A[j]); the last two vertices make none.
    for (size_t j = 1; j < m_points.size(); ++j)
    {
        const auto& p = m_points[j];
        glVertex3d(p[0], p[1], p[2]);
        glVertex3d(ax, ay, p[2]);
        // Repeats the edge in the opposite order to open the next quad. Three points send 2 + 2 *
        // 4 = 10 vertices, which form two quads.
        glVertex3d(ax, ay, p[2]);
        glVertex3d(p[0], p[1], p[2]);
    }
    glEnd();
}

} // namespace Morvo::DataModel::GUIWidgets
