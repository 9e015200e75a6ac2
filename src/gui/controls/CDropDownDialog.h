#pragma once

#include "gui/controls/CButton.h"
#include "gui/controls/CDropDownList.h"
#include "gui/events/CForwardingTargets.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/lightwidgets/CTextLightWidget.h"
#include "gui/windows/CWindow.h"

#include "core/events/TCommand.h"
#include "core/strings/CCharString.h"

#include <vector>

namespace Morvo::GUI::Dialogs
{

// A small modal window that asks for one entry of a list: a prompt, a
// drop-down list and the buttons "Ok" and "Cancel". Items are added before
// the window is created; Run answers whether "Ok" closed it.
class CDropDownDialog : public CWindow, public CWidgetEventsTarget
{
public:
    CDropDownDialog();
    ~CDropDownDialog() override;

    void SetPrompt(const char* prompt);
    void AddItem(const char* item);
    bool CreateNativeWindow(ws::WindowId owner) override;
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(IWindowCreateEvent& event) override;
    // The index is the list's selection when a button closed the dialog,
    // else -1.
    bool Run(int& index);

private:
    void OnOk();
    void OnCancel();
    void Close(bool accepted);
    void LayOut(IWidget& content);

    Core::TCommand<CDropDownDialog>* m_okListener = nullptr;
    Core::TCommand<CDropDownDialog>* m_cancelListener = nullptr;
    LightWidgets::CTextLightWidget m_prompt{true};
    CLightWidgetAdapter m_promptHost{&m_prompt, false};
    Widgets::CDropDownList m_list;
    Widgets::CButton m_okButton;
    Widgets::CButton m_cancelButton;
    bool m_accepted = false;
    std::vector<Core::CCharString> m_items;
    int m_itemCount = 0;
    int m_longestItem = 0;
    int m_chosen = -1;
};

} // namespace Morvo::GUI::Dialogs
