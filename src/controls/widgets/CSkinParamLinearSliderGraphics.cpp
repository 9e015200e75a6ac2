/*
 * Sets the first images and position here because the base constructor must not call
 * StateToImageIndex, which is pure virtual there.
 */
#include "controls/widgets/CSkinParamLinearSliderGraphics.h"

namespace Morvo::DataModel::GUIWidgets
{

CSkinParamLinearSliderGraphics::CSkinParamLinearSliderGraphics(
    Controls::IParamViewer& viewer, const Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& state)
    : TGUISkinParamLinearMeterGraphics(viewer, state)
{
    RefreshState();
    RefreshPosition();
}

} // namespace Morvo::DataModel::GUIWidgets
