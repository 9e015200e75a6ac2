#pragma once

#include "controls/widgets/TGUISkinParamLinearMeterGraphics.h"

#include "gui/widgets/IWidgetBase.h"

namespace Morvo::DataModel::GUIWidgets
{

// The bar and thumb of the image slider: one entry per widget state
// (disabled, normal, focused, mouse over).
class CSkinParamLinearSliderGraphics
    : public TGUISkinParamLinearMeterGraphics<GUI::IWidgetBase::EWidgetState, 4,
                                              GUI::IWidgetBase::EWidgetState>
{
public:
    CSkinParamLinearSliderGraphics(Controls::IParamViewer& viewer,
                                   const Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& state);

    GUI::IWidgetBase::EWidgetState StateToImageIndex(GUI::IWidgetBase::EWidgetState state) const override
    {
        return state;
    }
};

} // namespace Morvo::DataModel::GUIWidgets
