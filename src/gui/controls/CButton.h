#pragma once

#include "gui/controls/IButtonEventsHandler.h"
#include "gui/widgets/CWidget.h"
#include "gui/windows/IButton.h"

#include "core/events/CEventProvider.h"
#include "core/strings/CCharString.h"

namespace Morvo::GUI::Widgets
{

// A native push button with a text, a click event and the default look,
// which it takes while it has the focus.
class CButton : public CWidget, public virtual IButton
{
public:
    CButton();

    using CWidget::Create;
    bool Create(IWidget* parent) override;
    void DispatchEvent(IEvent& event) override;
    // Runs on every click, before the click event.
    virtual void OnClicked() {}

    void SetDefault(bool isDefault) override;
    void Click() override;
    void SetText(const char* text);
    // Re-reads the window's text when there is a window.
    const char* GetText();
    Core::IEventProvider* GetClickEvent() { return &m_clickEvent; }

private:
    Core::CEventProvider m_clickEvent;
    Core::CCharString m_text;
    bool m_default = false;
};

// A native automatic check box, optionally drawn push-like; every click
// reaches the subclass's events handler, then the click event.
class CCheckBoxBase : public CWidget
{
public:
    CCheckBoxBase();

    using CWidget::Create;
    bool Create(IWidget* parent) override;
    void DispatchEvent(IEvent& event) override;
    virtual IButtonEventsHandler* GetEventsHandler() = 0;

    void SetText(const char* text);
    const char* GetText();
    void SetButtonStyle(bool pushLike);
    // An indeterminate state counts as unchecked.
    bool IsChecked() const;
    // Fires nothing.
    void SetChecked(bool checked);
    void Click();
    Core::IEventProvider* GetClickEvent() { return &m_clickEvent; }

private:
    Core::CEventProvider m_clickEvent;
    Core::CCharString m_text;
    bool m_pushLike = false;
};

} // namespace Morvo::GUI::Widgets
