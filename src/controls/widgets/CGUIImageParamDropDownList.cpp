/*
 * Chains input so that the light widget's targets feed the drop-down control first, which hands on
 * to the button's own user control. The destructor unlinks the drop-down control before it goes.
 */
#include "controls/widgets/CGUIImageParamDropDownList.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIImageParamDropDownList::CGUIImageParamDropDownList(ICaptureParam& param)
    : TRefHolder(nullptr, param), CGUIImageActionButton(Get()), m_dropDownControl(Get().GetController())
{
    m_dropDownControl.SetHandler(&GetUserControl());
    m_dropDownControl.GetKeyboardPart().SetHandler(&GetUserControl().GetKeyboardPart());
    CLightWidget::GetMouseTarget().SetHandler(&m_dropDownControl);
    CLightWidget::GetKeyboardTarget().SetHandler(&m_dropDownControl.GetKeyboardPart());
    // Only now is the widget whole enough to be pointed at.
    Get().SetWidget(this);
}

CGUIImageParamDropDownList::~CGUIImageParamDropDownList()
{
    Get().SetWidget(nullptr);
    // The button base outlives m_dropDownControl, so its targets must point back at the button's
    // own control.
    CLightWidget::GetMouseTarget().SetHandler(&GetUserControl());
    CLightWidget::GetKeyboardTarget().SetHandler(&GetUserControl().GetKeyboardPart());
}

} // namespace Morvo::DataModel::GUIWidgets
