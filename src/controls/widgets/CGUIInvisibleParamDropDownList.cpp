/*
 * Inserts the drop-down control between the light widget's targets and the user control of the
 * invisible button, for mouse and keyboard alike. Input that it hands on still reaches the button.
 */
#include "controls/widgets/CGUIInvisibleParamDropDownList.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIInvisibleParamDropDownList::CGUIInvisibleParamDropDownList(ICaptureParam& param)
    : TRefHolder(nullptr, param), CGUIInvisibleActionButton(Get()), m_dropDownControl(Get().GetController())
{
    m_dropDownControl.SetHandler(&GetUserControl());
    m_dropDownControl.GetKeyboardPart().SetHandler(&GetUserControl().GetKeyboardPart());
    CLightWidget::GetMouseTarget().SetHandler(&m_dropDownControl);
    CLightWidget::GetKeyboardTarget().SetHandler(&m_dropDownControl.GetKeyboardPart());
    // Only now is the widget whole enough to be pointed at.
    Get().SetWidget(this);
}

CGUIInvisibleParamDropDownList::~CGUIInvisibleParamDropDownList()
{
    Get().SetWidget(nullptr);
    // Restores the handlers that the button's constructor had set, since the button is destroyed
    // after the drop-down control and clears them itself.
    CLightWidget::GetMouseTarget().SetHandler(&GetUserControl());
    CLightWidget::GetKeyboardTarget().SetHandler(&GetUserControl().GetKeyboardPart());
}

} // namespace Morvo::DataModel::GUIWidgets
