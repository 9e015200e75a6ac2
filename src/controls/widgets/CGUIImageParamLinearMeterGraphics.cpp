/*
 * Supplies the mapping from widget state to image entry that the template base leaves to it, and
 * triggers the first refresh.
 */
#include "controls/widgets/CGUIImageParamLinearMeterGraphics.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIImageParamLinearMeterGraphics::CGUIImageParamLinearMeterGraphics(
    Controls::IParamViewer& viewer, const Core::TIConstValue<GUI::IWidgetBase::EWidgetState>& state)
    : TGUISkinParamLinearMeterGraphics(viewer, state)
{
    // A virtual call made in the base constructor would not reach this class's StateToImageIndex.
    RefreshState();
    RefreshPosition();
}

InactiveWidget::EStateValue
CGUIImageParamLinearMeterGraphics::StateToImageIndex(GUI::IWidgetBase::EWidgetState state) const
{
    return state != GUI::IWidgetBase::kDisabled ? InactiveWidget::kActive : InactiveWidget::kInactive;
}

} // namespace Morvo::DataModel::GUIWidgets
