#pragma once

#include "controls/widgets/CGUISysFineEditDialogBase.h"
#include "controls/widgets/CGUISysParamTextEditBox.h"

namespace Morvo::DataModel::Controls
{
class IParamControl;
}

namespace Morvo::DataModel::GUIWidgets
{

// The numeric popup: a parameter edit box on the control's parameter,
// inside the control's own gesture, following the control when it is bound
// to another parameter. The control is borrowed and must outlive the popup.
class CGUISysParamFineEditDialog : public CGUISysFineEditDialogBase
{
public:
    explicit CGUISysParamFineEditDialog(Controls::IParamControl& control);
    ~CGUISysParamFineEditDialog() override;

    CGUISysParamTextEditBox& GetParamEditBox() { return m_editBox; }

protected:
    GUI::Widgets::CTextEditBoxBase& GetEditBox() override { return m_editBox; }
    Core::ICapture& GetGesture() override;
    const char* GetObjectName() override;

private:
    void Rebind();

    CGUISysParamTextEditBox m_editBox;
    Core::TCommand<CGUISysParamFineEditDialog> m_rebindListener{this, &CGUISysParamFineEditDialog::Rebind};
    Controls::IParamControl& m_control;
};

} // namespace Morvo::DataModel::GUIWidgets
