/*
 * Samples a surface over a grid of positions and sends it to OpenGL as coloured quads, one column
 * strip after another. Each sample carries both height and colour, and the last column's samples
 * are kept so that neighbouring strips share them. The viewer's changed event and the setters both
 * lead to NotifyChanged.
 */
#include "controls/objects3d/C3DColorSurface.h"

#include "controls/objects3d/AxisWalk3D.h"

#include <GL/gl.h>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// Used for an axis whose visible count is below 1; 128 positions give a step of 1/127.
constexpr int kContinuousCount = 128;

} // namespace

C3DColorSurface::C3DColorSurface(IConstCaptureSurface& surface) : m_viewer(surface)
{
    // The setters return early on an equal colour, so the default colours have to be handed to the
    // range here.
    m_colors.SetLowColor(m_lowColor);
    m_colors.SetHighColor(m_highColor);
    m_viewer.GetChangedEvent()->AddListener(m_changeListener);
}

C3DColorSurface::~C3DColorSurface()
{
    // The listener is declared after the viewer and so is destroyed first; it must be detached
    // while both still exist.
    m_viewer.GetChangedEvent()->RemoveListener(&m_changeListener);
}

void C3DColorSurface::SetLowColor(const Graphics::CRGBColor& color)
{
    if (color == m_lowColor)
        return;
    m_lowColor = color;
    // The range is updated before the announcement, so a listener that reacts at once finds the
    // new colour.
    m_colors.SetLowColor(color);
    NotifyChanged();
}

void C3DColorSurface::SetHighColor(const Graphics::CRGBColor& color)
{
    if (color == m_highColor)
        return;
    m_highColor = color;
    m_colors.SetHighColor(color);
    NotifyChanged();
}

void C3DColorSurface::SetDrawStyle(int style)
{
    if (style == m_drawStyle)
        return;
    m_drawStyle = style;
    NotifyChanged();
}

C3DColorSurface::SSample C3DColorSurface::Sample(double x, double y) const
{
    SSample sample;
    sample.z = m_viewer.GetZPosition(x, y, false);
    // The range clamps the height (NaN as 0) before it picks a colour.
    m_colors.GetColorValues(sample.z, sample.color[0], sample.color[1], sample.color[2]);
    return sample;
}

void C3DColorSurface::DrawContent()
{
    const AxisWalk3D::SAxisWalk xWalk = AxisWalk3D::WalkOf(*m_viewer.GetXConfig(), kContinuousCount);
    const AxisWalk3D::SAxisWalk yWalk = AxisWalk3D::WalkOf(*m_viewer.GetYConfig(), kContinuousCount);
    if (xWalk.count < 2 || yWalk.count < 2)
        return;
    const double alpha = GetOpacity();
    const auto vertex = [alpha](double x, double y, const SSample& sample)
    {
        glColor4d(sample.color[0], sample.color[1], sample.color[2], alpha);
        glVertex3d(x, y, sample.z);
    };

    // The polygon mode is the surface's own: siblings keep theirs.
    glPushAttrib(GL_POLYGON_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, m_drawStyle == 0 ? GL_POINT : m_drawStyle == 1 ? GL_LINE : GL_FILL);
    glBegin(GL_QUADS);
    // Both counts are at least 2 here, so the first element exists. A 128 by 128 grid takes 16384
    // samples, where sampling four corners for each of its 16129 quads would take 64516.
    m_column.resize(size_t(yWalk.count));
    double x0 = m_viewer.GetXConfig()->GetMinPosition(true);
    const double y0 = m_viewer.GetYConfig()->GetMinPosition(true);
    double y = y0;
    for (SSample& sample : m_column)
    {
        sample = Sample(x0, y);
        // The same repeated addition as in the strip loop below, so stored samples belong to
        // exactly the y values drawn there.
        y += yWalk.step;
    }
    for (int column = 1; column < xWalk.count; ++column)
    {
        const double x1 = x0 + xWalk.step;
        y = y0;
        SSample s1 = Sample(x1, y0);
        SSample s0 = m_column[0];
        // From here the column is overwritten in place: entries up to j hold the new column, later
        // ones still the old. Hence s0 and s1 carry the lower edge, and each old entry is read
        // into s3 before s2 replaces it.
        m_column[0] = s1;
        for (size_t j = 0; j + 1 < m_column.size(); ++j)
        {
            const double next = y + yWalk.step;
            vertex(x0, y, s0);
            vertex(x1, y, s1);
            const SSample s2 = Sample(x1, next);
            vertex(x1, next, s2);
            const SSample s3 = m_column[j + 1];
            vertex(x0, next, s3);
            m_column[j + 1] = s2;
            s0 = s3;
            s1 = s2;
            y = next;
        }
        x0 = x1;
    }
    // The attributes can be restored only after this, as OpenGL rejects such state changes between
    // glBegin and glEnd.
    glEnd();
    glPopAttrib();
}

} // namespace Morvo::DataModel::GUIWidgets
