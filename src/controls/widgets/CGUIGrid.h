#pragma once

#include "controls/controllers/CParamViewerConfig.h"
#include "controls/widgets/CGridGraphics.h"
#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// The grid of two parameter ranges: an x and a y configuration and the
// drawer of their lines. It lets the mouse through. The descriptions are
// borrowed (see CParamViewerConfig).
class CGUIGrid : public GUI::CLightWidget
{
public:
    CGUIGrid(const Objects::IConstParamInfo& xInfo, const Objects::IConstParamInfo& yInfo);
    ~CGUIGrid() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }

    Controls::CParamViewerConfig& GetXConfig() { return m_xConfig; }
    Controls::CParamViewerConfig& GetYConfig() { return m_yConfig; }
    CGridGraphics& GetGridGraphics() { return m_graphics; }

private:
    Controls::CParamViewerConfig m_xConfig;
    Controls::CParamViewerConfig m_yConfig;
    CGridGraphics m_graphics{m_xConfig, m_yConfig};
};

} // namespace Morvo::DataModel::GUIWidgets
