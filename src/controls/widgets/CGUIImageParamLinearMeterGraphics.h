#pragma once

#include "controls/widgets/CInactiveWidgetState.h"
#include "controls/widgets/TGUISkinParamLinearMeterGraphics.h"

#include "gui/widgets/IWidgetBase.h"

namespace Morvo::DataModel::GUIWidgets
{

// The bar and thumb of the image linear meter: entry 1 while the widget is
// enabled, entry 0 while it is disabled.
class CGUIImageParamLinearMeterGraphics
    : public TGUISkinParamLinearMeterGraphics<InactiveWidget::EStateValue, 2, GUI::IWidgetBase::EWidgetState>
{
public:
    CGUIImageParamLinearMeterGraphics(Controls::IParamViewer& viewer,
                                      const Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& state);

    InactiveWidget::EStateValue StateToImageIndex(GUI::IWidgetBase::EWidgetState state) const override;
};

} // namespace Morvo::DataModel::GUIWidgets
