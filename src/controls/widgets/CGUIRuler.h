#pragma once

#include "controls/controllers/CParamViewerConfig.h"
#include "controls/widgets/CGUIRulerGraphics.h"
#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// The value labels of one parameter range: a configuration and the drawer
// of its labels. It lets the mouse through. The description is borrowed
// (see CParamViewerConfig).
class CGUIRuler : public GUI::CLightWidget
{
public:
    explicit CGUIRuler(const Objects::IConstParamInfo& info);
    ~CGUIRuler() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }

    Controls::CParamViewerConfig& GetConfig() { return m_config; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_graphics; }

private:
    Controls::CParamViewerConfig m_config;
    CGUIRulerGraphics m_graphics{m_config};
};

} // namespace Morvo::DataModel::GUIWidgets
