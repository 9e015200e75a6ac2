/*
 * Keeps a window's push buttons paired with the listeners put on their focus events. A focus
 * change runs the listener, which calls SetDefaultButton, and that moves the default look over.
 * Removal looks the pair up again to unhook exactly that listener.
 */
#include "gui/windows/CDefaultButtonManager.h"

#include "gui/windows/IButton.h"

#include <algorithm>

namespace Morvo::GUI
{

CDefaultButtonManager::~CDefaultButtonManager()
{
    RemoveAllButtons();
}

void CDefaultButtonManager::AddButton(IButton& button)
{
    auto* command = new CButtonFocusCommand(*this, button);
    button.GetFocusChangedEvent().AddListener(command);
    m_buttons.push_back(Entry{&button, command});
}

void CDefaultButtonManager::RemoveButton(IButton& button)
{
    auto found = std::find_if(m_buttons.begin(), m_buttons.end(),
                              [&button](const Entry& entry) { return entry.button == &button; });
    if (found == m_buttons.end())
        return;
    Core::ICommand* command = found->command;
    m_buttons.erase(found);
    button.GetFocusChangedEvent().RemoveListener(command, true);
}

bool CDefaultButtonManager::IsRegistered(const IButton& button) const
{
    return std::any_of(m_buttons.begin(), m_buttons.end(),
                       [&button](const Entry& entry) { return entry.button == &button; });
}

void CDefaultButtonManager::SetDefaultButton(IButton* button)
{
    if (button)
    {
        if (!IsRegistered(*button))
            AddButton(*button);
        // Taken off before the new button gets it, so choosing the current default again still
        // ends with the look on.
        if (m_default)
            m_default->SetDefault(false);
        button->SetDefault(true);
    }
    m_default = button;
}

void CDefaultButtonManager::RemoveAllButtons()
{
    std::vector<Entry> buttons;
    // Emptied first, so no button counts as registered while its listener is being taken off.
    buttons.swap(m_buttons);
    for (Entry& entry : buttons)
    {
        Core::ICommand* command = entry.command;
        entry.button->GetFocusChangedEvent().RemoveListener(command, true);
    }
}

} // namespace Morvo::GUI
