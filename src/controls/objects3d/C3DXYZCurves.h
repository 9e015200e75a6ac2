#pragma once

#include "controls/controllers/CCurveViewer.h"
#include "graphics/draw/IBitmap.h"
#include "opengl/C3DObject.h"

#include "core/events/TCommand.h"

#include <array>
#include <vector>

namespace Morvo::DataModel::GUIWidgets
{

// Two curves joined into one 3D line: for n points spread over each
// curve's x range, the point (x curve's y position, y curve's y position,
// mean of the two x positions), plus a translucent curtain from the line
// down to the vertical through both curves' default y positions. The curves
// are borrowed (see CCurveViewer). User-interface thread, inside the
// viewer's paint.
class C3DXYZCurves : public GUI::OpenGL::C3DObjectBase
{
public:
    // A draw uses at most this many points, whatever the count.
    static constexpr int kMaxDrawnPoints = 65536;

    C3DXYZCurves(IConstCaptureCurve& xCurve, IConstCaptureCurve& yCurve);
    ~C3DXYZCurves() override;

    // Each setter announces a change only when the value changes.
    void SetColor(const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetColor() const { return m_color; }
    void SetPositionsCount(int count);
    int GetPositionsCount() const { return m_positionsCount; }

    Controls::CCurveViewer& GetXViewer() { return m_xViewer; }
    Controls::CCurveViewer& GetYViewer() { return m_yViewer; }

protected:
    void DrawContent() override;

private:
    void OnViewerChanged() { NotifyChanged(); }

    Controls::CCurveViewer m_xViewer;
    Controls::CCurveViewer m_yViewer;
    Graphics::CRGBColor m_color{0, 0, 0};
    int m_positionsCount = 1024;
    // The line's points, kept for the curtain and reused between draws.
    std::vector<std::array<double, 3>> m_points;
    Core::TCommand<C3DXYZCurves> m_changeListener{this, &C3DXYZCurves::OnViewerChanged};
};

} // namespace Morvo::DataModel::GUIWidgets
