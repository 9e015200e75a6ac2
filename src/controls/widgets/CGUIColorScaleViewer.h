#pragma once

#include "controls/controllers/CParamViewerConfig.h"
#include "controls/widgets/CColorScaleGraphics.h"
#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// The colour scale: a parameter range shown as the bar of its colours, the
// legend of a colour map. It lets the mouse through. The description is
// borrowed (see CParamViewerConfig).
class CGUIColorScaleViewer : public GUI::CLightWidget
{
public:
    explicit CGUIColorScaleViewer(const Objects::IConstParamInfo& info);
    ~CGUIColorScaleViewer() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }

    Controls::CParamViewerConfig& GetConfig() { return m_config; }
    CColorScaleGraphics& GetScaleGraphics() { return m_graphics; }

private:
    Controls::CParamViewerConfig m_config;
    CColorScaleGraphics m_graphics{m_config};
};

} // namespace Morvo::DataModel::GUIWidgets
