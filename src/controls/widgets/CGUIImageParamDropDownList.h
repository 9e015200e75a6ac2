#pragma once

#include "controls/widgets/CDropDownListButtonAction.h"
#include "controls/widgets/CGUIImageActionButton.h"
#include "controls/widgets/CSkinParamDropDownUserControl.h"

#include "core/containers/TRefHolder.h"

namespace Morvo::DataModel::GUIWidgets
{

// An image action button whose action pops up the menu of its parameter's
// positions; the keys step the parameter and a right click resets it. The
// action is held first, so it is built before the button and outlives it.
// User-interface thread only.
class CGUIImageParamDropDownList : public Core::TRefHolder<CDropDownListButtonAction, 0>,
                                   public CGUIImageActionButton
{
public:
    // The parameter is borrowed until the controller is connected elsewhere.
    explicit CGUIImageParamDropDownList(ICaptureParam& param);
    ~CGUIImageParamDropDownList() override;

    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_dropDownControl.GetKeyboardPart(); }
    GUI::CMouseTarget& GetMouseTarget() override { return m_dropDownControl; }

    CDropDownListButtonAction& GetMenuAction() { return Get(); }
    Controls::CParamControl& GetParamController() { return Get().GetController(); }
    CSkinParamDropDownUserControl& GetDropDownControl() { return m_dropDownControl; }

private:
    CSkinParamDropDownUserControl m_dropDownControl;
};

} // namespace Morvo::DataModel::GUIWidgets
