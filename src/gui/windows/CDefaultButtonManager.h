#pragma once

#include "core/events/ICommand.h"

#include <vector>

namespace Morvo::GUI
{

class IButton;

// Which push button of a window Enter presses. Registered buttons become
// the default when their focus changes; the manager owns the listeners it
// puts on their focus events, the buttons are borrowed and must either
// outlive it or be removed first.
class CDefaultButtonManager
{
public:
    CDefaultButtonManager() = default;
    CDefaultButtonManager(const CDefaultButtonManager&) = delete;
    CDefaultButtonManager& operator=(const CDefaultButtonManager&) = delete;
    virtual ~CDefaultButtonManager();

    void AddButton(IButton& button);
    // The stored default is kept, even when it is this button.
    void RemoveButton(IButton& button);
    // Registers an unknown button, takes the look from the previous default
    // and gives it to this one (also when they are the same). Null keeps the
    // previous button's look.
    void SetDefaultButton(IButton* button);
    IButton* GetDefaultButton() const { return m_default; }
    // Unregisters every button; the default stays stored.
    void RemoveAllButtons();
    bool IsRegistered(const IButton& button) const;

private:
    class CButtonFocusCommand final : public Core::ICommand
    {
    public:
        CButtonFocusCommand(CDefaultButtonManager& manager, IButton& button)
            : m_manager(manager), m_button(button)
        {
        }
        void Execute() override { m_manager.SetDefaultButton(&m_button); }

    private:
        CDefaultButtonManager& m_manager;
        IButton& m_button;
    };

    struct Entry
    {
        IButton* button;
        CButtonFocusCommand* command;
    };

    IButton* m_default = nullptr;
    std::vector<Entry> m_buttons;
};

} // namespace Morvo::GUI
