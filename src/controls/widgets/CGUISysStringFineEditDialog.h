#pragma once

#include "controls/widgets/CGUISysFineEditDialogBase.h"
#include "controls/widgets/CGUISysStringEditBox.h"

namespace Morvo::DataModel::GUIWidgets
{

// The text popup: a string edit box that writes the string at every
// keystroke, inside one gesture of the string. The string is borrowed and
// must outlive the popup.
class CGUISysStringFineEditDialog : public CGUISysFineEditDialogBase
{
public:
    explicit CGUISysStringFineEditDialog(ICaptureString& string);
    ~CGUISysStringFineEditDialog() override;

    CGUISysStringEditBox& GetStringEditBox() { return m_editBox; }

protected:
    GUI::Widgets::CTextEditBoxBase& GetEditBox() override { return m_editBox; }
    Core::ICapture& GetGesture() override { return m_string; }
    const char* GetObjectName() override;

private:
    CGUISysStringEditBox m_editBox;
    ICaptureString& m_string;
};

} // namespace Morvo::DataModel::GUIWidgets
