#pragma once

#include "controls/controllers/CParamTextViewer.h"

#include "gui/controls/CTooltip.h"

#include "core/containers/TRefHolder.h"

namespace Morvo::DataModel::GUIWidgets
{

// A system tooltip showing a parameter's value text. The viewer comes
// first, so it exists before the tooltip reads it and outlives it; the
// handler re-binds it and sets its format. User-interface thread only.
class CGUISysParamTooltip : public Core::TRefHolder<Controls::CParamTextViewer, 0>,
                            public GUI::Widgets::CTooltipBase
{
public:
    // The parameter is borrowed until the viewer is connected elsewhere.
    CGUISysParamTooltip(IConstCaptureParam& param, bool balloon);

    Controls::CParamTextViewer& GetViewer() { return Get(); }
};

} // namespace Morvo::DataModel::GUIWidgets
