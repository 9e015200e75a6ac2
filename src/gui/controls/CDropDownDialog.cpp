/*
 * Asks the user to pick one entry from a list, with Ok and Cancel. Items are collected first; Run
 * then shows the dialog modally, OnCreate builds the controls from the collected items, and a
 * button click reaches Close through a listener. Close stores the answer in m_accepted and
 * m_chosen, which Run hands back. Items added after the window is created do not reach its list.
 */
#include "gui/controls/CDropDownDialog.h"

#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/widgets/CWidgetLayoutCell.h"
#include "gui/windows/CDefaultButtonManager.h"
#include "gui/windows/WindowSystemFunctions.h"

#include <algorithm>
#include <cstring>

namespace Morvo::GUI::Dialogs
{

namespace
{

Layout::CLayoutOptions Aligned(int horizontal, int vertical)
{
    Layout::CLayoutOptions options;
    options.SetHAlign(horizontal);
    options.SetVAlign(vertical);
    return options;
}

} // namespace

CDropDownDialog::CDropDownDialog() : CWidgetEventsTarget(CWindow::GetEventsTarget())
{
    GetDefaultButtonManager().AddButton(m_okButton);
    GetDefaultButtonManager().AddButton(m_cancelButton);
    SetCloseOnEscape(true);
}

CDropDownDialog::~CDropDownDialog()
{
    // The buttons are members and are destroyed after this body, so the manager must let go of
    // them now.
    GetDefaultButtonManager().RemoveAllButtons();
    Core::ICommand* ok = m_okListener;
    Core::ICommand* cancel = m_cancelListener;
    m_okButton.GetClickEvent()->RemoveListener(ok, true);
    m_cancelButton.GetClickEvent()->RemoveListener(cancel, true);
    m_okListener = m_cancelListener = nullptr;
}

void CDropDownDialog::SetPrompt(const char* prompt)
{
    m_prompt.GetText().SetValue(prompt);
}

void CDropDownDialog::AddItem(const char* item)
{
    m_items.emplace_back(item);
    // Counts bytes, with null as 0: after "Red" and "Green" it is 5. OnCreate passes it to
    // InitStorage along with the item count.
    m_longestItem = std::max(m_longestItem, int(item ? std::strlen(item) : 0));
    ++m_itemCount;
}

bool CDropDownDialog::CreateNativeWindow(ws::WindowId owner)
{
    return CreateDialogWindow(owner, 0);
}

bool CDropDownDialog::OnCreate(IWindowCreateEvent&)
{
    IWidget* content = GetContent();
    if (!content)
        return false;
    m_list.Create(content);
    m_list.InitStorage(m_itemCount, m_longestItem);
    for (const Core::CCharString& item : m_items)
        m_list.AddString(item.GetString() ? item.GetString() : "");
    // Ok pressed without touching a filled list therefore reports index 0.
    m_list.SetCurSel(0);
    m_okButton.Create(content);
    m_cancelButton.Create(content);
    m_promptHost.Create(content);
    GetDefaultButtonManager().SetDefaultButton(&m_okButton);
    m_okButton.SetText("Ok");
    m_cancelButton.SetText("Cancel");
    LayOut(*content);
    CenterWindow(*this);
    // A dialog run again comes through here again; a second pair of listeners would make one click
    // close it twice.
    if (!m_okListener)
    {
        m_okListener = new Core::TCommand<CDropDownDialog>(this, &CDropDownDialog::OnOk);
        m_cancelListener = new Core::TCommand<CDropDownDialog>(this, &CDropDownDialog::OnCancel);
        m_okButton.GetClickEvent()->AddListener(m_okListener);
        m_cancelButton.GetClickEvent()->AddListener(m_cancelListener);
    }
    m_list.SetFocus(true);
    return true;
}

void CDropDownDialog::LayOut(IWidget& content)
{
    // Children before their groups, so that each group goes first and
    // leaves its children without parent.
    CWidgetLayoutCell promptCell(&m_promptHost, 0, 0, 0, Layout::kLayoutVertical);
    CWidgetLayoutCell listCell(&m_list, 0, 0, 0, Layout::kLayoutVertical);
    CWidgetLayoutCell okCell(&m_okButton, 0, 0, 0, Layout::kLayoutVertical);
    CWidgetLayoutCell cancelCell(&m_cancelButton, 0, 0, 0, Layout::kLayoutVertical);
    // An empty group that takes a place of its own between the list and the buttons.
    Layout::CGroupLayoutCell gap(0, 0, 0, 0, 0, Layout::kLayoutVertical);
    Layout::CGroupLayoutCell buttons(0, 0, 0, 0, 10, Layout::kLayoutHorizontal);
    CWidgetLayoutCell root(&content, 20, 10, 5, Layout::kLayoutVertical);

    // The cells are locals added by address, so the tree serves this one pass and is gone on
    // return.
    root.AddCell(&promptCell, Aligned(1, 1), false);
    Layout::CLayoutOptions spanning = Aligned(1, 1);
    spanning.SetRelativeWidth(1.0f);
    root.AddCell(&listCell, spanning, false);
    root.AddCell(&gap, Aligned(1, 1), false);
    buttons.AddCell(&okCell, Aligned(1, 1), false);
    buttons.AddCell(&cancelCell, Aligned(1, 1), false);
    root.AddCell(&buttons, Aligned(2, 1), false);
    root.SetAutoWidth(true);
    root.SetAutoHeight(true);
    root.Measure();
    root.Layout(Core::C2DVector(0, 0), Core::C2DVector(0, 0));
}

bool CDropDownDialog::Run(int& index)
{
    // Stays -1 when the dialog ends without going through Close, and Run then returns false.
    m_chosen = -1;
    // A dialog run again starts unaccepted, whatever closed it before.
    m_accepted = false;
    RunModal(true);
    index = m_chosen;
    return m_accepted;
}

void CDropDownDialog::Close(bool accepted)
{
    m_accepted = accepted;
    // Read before Destroy, while the list still has its window. Cancel stores the selection too,
    // so callers of Run must go by its return value and not by the index.
    m_chosen = m_list.GetCurSel();
    Destroy();
}

void CDropDownDialog::OnOk()
{
    Close(true);
}

void CDropDownDialog::OnCancel()
{
    Close(false);
}

} // namespace Morvo::GUI::Dialogs
