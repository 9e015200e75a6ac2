#pragma once

#include "controls/controllers/CParamViewerConfig.h"
#include "graphics/draw/IBitmap.h"
#include "opengl/C3DObject.h"

#include "core/events/TCommand.h"

namespace Morvo::DataModel::GUIWidgets
{

// Three perpendicular line grids through the origin point of three axes
// (each axis's default position): lines at whole steps from the origin out
// to both ends of each range, one per position (11 on a continuous axis).
// The descriptions are borrowed (see CParamViewerConfig). User-interface
// thread, inside the viewer's paint.
class C3DGrid : public GUI::OpenGL::C3DObjectBase
{
public:
    C3DGrid(const Objects::IConstParamInfo& xInfo, const Objects::IConstParamInfo& yInfo,
            const Objects::IConstParamInfo& zInfo);
    ~C3DGrid() override;

    // Announces a change only when the colour changes.
    void SetColor(const Graphics::CRGBColor& color);
    Graphics::CRGBColor GetColor() const { return m_color; }

    Controls::CParamViewerConfig& GetXConfig() { return m_x; }
    Controls::CParamViewerConfig& GetYConfig() { return m_y; }
    Controls::CParamViewerConfig& GetZConfig() { return m_z; }

protected:
    void DrawContent() override;

private:
    void OnConfigChanged() { NotifyChanged(); }

    Controls::CParamViewerConfig m_x;
    Controls::CParamViewerConfig m_y;
    Controls::CParamViewerConfig m_z;
    Graphics::CRGBColor m_color{225, 225, 225};
    Core::TCommand<C3DGrid> m_changeListener{this, &C3DGrid::OnConfigChanged};
};

} // namespace Morvo::DataModel::GUIWidgets
