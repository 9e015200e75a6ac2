#pragma once

#include "controls/widgets/CDropDownListButtonAction.h"
#include "controls/widgets/CGUIInvisibleActionButton.h"
#include "controls/widgets/CSkinParamDropDownUserControl.h"

#include "core/containers/TRefHolder.h"

namespace Morvo::DataModel::GUIWidgets
{

// An invisible area that pops up the menu of its parameter's positions
// like the image menu button, with its key steps and right-click reset.
// The action is held first, so it outlives the button. User-interface
// thread only.
class CGUIInvisibleParamDropDownList : public Core::TRefHolder<CDropDownListButtonAction, 0>,
                                       public CGUIInvisibleActionButton
{
public:
    // The parameter is borrowed until the controller is connected elsewhere.
    explicit CGUIInvisibleParamDropDownList(ICaptureParam& param);
    ~CGUIInvisibleParamDropDownList() override;

    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_dropDownControl.GetKeyboardPart(); }
    GUI::CMouseTarget& GetMouseTarget() override { return m_dropDownControl; }

    CDropDownListButtonAction& GetMenuAction() { return Get(); }
    Controls::CParamControl& GetParamController() { return Get().GetController(); }

private:
    CSkinParamDropDownUserControl m_dropDownControl;
};

} // namespace Morvo::DataModel::GUIWidgets
