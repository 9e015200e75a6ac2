/*
 * Draws line grids in the three planes that meet at the axes' default positions. DrawContent first
 * collects step, range and origin for all three axes, then walks each axis outwards from its
 * origin and emits two lines at every stop. One listener serves the three configurations, so a
 * change in any of them announces a change of the whole object.
 */
#include "controls/objects3d/C3DGrid.h"

#include "controls/objects3d/AxisWalk3D.h"

#include <GL/gl.h>

#include <array>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// Eleven positions make ten intervals, a step of 0.1.
constexpr int kContinuousCount = 11;
// About 1/255, mapping a colour channel to the unit range: 225 becomes about 0.882.
constexpr float kByteScale = 0.003921569f;

} // namespace

C3DGrid::C3DGrid(const Objects::IConstParamInfo& xInfo, const Objects::IConstParamInfo& yInfo,
                 const Objects::IConstParamInfo& zInfo)
    : m_x(xInfo), m_y(yInfo), m_z(zInfo)
{
    m_x.GetChangedEvent()->AddListener(m_changeListener);
    m_y.GetChangedEvent()->AddListener(m_changeListener);
    m_z.GetChangedEvent()->AddListener(m_changeListener);
}

C3DGrid::~C3DGrid()
{
    // Detached here because the listener, declared last, is destroyed before the configurations.
    m_z.GetChangedEvent()->RemoveListener(&m_changeListener);
    m_y.GetChangedEvent()->RemoveListener(&m_changeListener);
    m_x.GetChangedEvent()->RemoveListener(&m_changeListener);
}

void C3DGrid::SetColor(const Graphics::CRGBColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    NotifyChanged();
}

void C3DGrid::DrawContent()
{
    const std::array<const Controls::IParamViewerConfig*, 3> configs{&m_x, &m_y, &m_z};
    std::array<double, 3> steps{};
    std::array<float, 3> start{}, end{}, origin{};
    for (size_t a = 0; a < 3; ++a)
    {
        const AxisWalk3D::SAxisWalk walk = AxisWalk3D::WalkOf(*configs[a], kContinuousCount);
        // Leaves before glBegin, so no primitive stays open. It also keeps out the zero step of
        // such a walk, with which the loops below would not advance.
        if (walk.count <= 1)
            return;
        steps[a] = walk.step;
        start[a] = float(configs[a]->GetMinPosition(true));
        end[a] = float(configs[a]->GetMaxPosition(true));
        origin[a] = float(configs[a]->GetDefaultPosition(true));
    }

    glColor4f(m_color.r * kByteScale, m_color.g * kByteScale, m_color.b * kByteScale, GetOpacity());
    glBegin(GL_LINES);
    // For the lines across each axis, the two axes the lines run along: the
    // first line runs along `along[0]` with the other at its origin, the
    // second along `along[1]`.
    constexpr std::array<std::array<size_t, 2>, 3> along{{{1, 2}, {0, 2}, {1, 0}}};
    for (size_t a = 0; a < 3; ++a)
    {
        const auto lines = [&](double at)
        {
            for (size_t k = 0; k < 2; ++k)
            {
                // For x (a = 0), the first line runs along y with z at its origin, the second
                // along z with y at its origin. Over the three axes, each plane receives two
                // crossing sets of lines.
                const size_t runs = along[a][k];
                const size_t still = along[a][1 - k];
                std::array<float, 3> from{}, to{};
                from[a] = to[a] = float(at);
                from[still] = to[still] = origin[still];
                from[runs] = start[runs];
                to[runs] = end[runs];
                glVertex3f(from[0], from[1], from[2]);
                glVertex3f(to[0], to[1], to[2]);
            }
        };
        const double step = steps[a];
        // The quarter step absorbs rounding from the repeated addition without admitting another
        // line. With end 1 and step 0.1 the limit is 1.025: the line near 1.0 is drawn, 1.1 is
        // not.
        for (double at = origin[a]; at < end[a] + step * 0.25; at += step)
            lines(at);
        // Starts one step below the origin, whose lines the loop above has already drawn. Origin
        // 0.5 with step 0.1 gives six stops upwards and five downwards.
        for (double at = origin[a] - step; at > start[a] - step * 0.25; at -= step)
            lines(at);
    }
    glEnd();
}

} // namespace Morvo::DataModel::GUIWidgets
