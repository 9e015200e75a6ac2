#pragma once

#include "controls/controllers/CSurfaceViewer.h"
#include "controls/widgets/CHSVColorRange.h"
#include "opengl/C3DObject.h"

#include "core/events/TCommand.h"

#include <array>
#include <vector>

namespace Morvo::DataModel::GUIWidgets
{

// A surface z = f(x, y) as a mesh of quads over the unit square of x and y
// positions, each vertex at the surface's z position (unclamped) and
// coloured by it through a colour range (clamped). Continuous axes are
// sampled 128 times. The surface is borrowed (see CSurfaceViewer).
// User-interface thread, inside the viewer's paint.
class C3DColorSurface : public GUI::OpenGL::C3DObjectBase
{
public:
    explicit C3DColorSurface(IConstCaptureSurface& surface);
    ~C3DColorSurface() override;

    // Each setter announces a change only when the value changes.
    void SetLowColor(const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetLowColor() const { return m_lowColor; }
    void SetHighColor(const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetHighColor() const { return m_highColor; }
    // 0 points, 1 wireframe, anything else filled.
    void SetDrawStyle(int style);
    int GetDrawStyle() const { return m_drawStyle; }

    Controls::CSurfaceViewer& GetViewer() { return m_viewer; }

protected:
    void DrawContent() override;

private:
    struct SSample
    {
        double z = 0.0;
        std::array<double, 3> color{};
    };

    SSample Sample(double x, double y) const;
    void OnViewerChanged() { NotifyChanged(); }

    Controls::CSurfaceViewer m_viewer;
    Graphics::CRGBColor m_lowColor{0, 0, 0};
    Graphics::CRGBColor m_highColor{255, 255, 255};
    int m_drawStyle = 2;
    CHSVColorRange m_colors;
    // The previous column's samples, reused between draws.
    std::vector<SSample> m_column;
    Core::TCommand<C3DColorSurface> m_changeListener{this, &C3DColorSurface::OnViewerChanged};
};

} // namespace Morvo::DataModel::GUIWidgets
