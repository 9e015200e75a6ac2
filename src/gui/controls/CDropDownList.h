#pragma once

#include "gui/widgets/CWidget.h"

#include "core/events/CEventProvider.h"

#include <memory>

namespace Morvo::Graphics
{
class IFont;
}

// Hears what the user does with a drop-down list.
class IDropDownListEventsHandler
{
public:
    virtual void OnSelectionConfirmed() = 0;
    virtual void OnSelectionChanged(int index) = 0;
    virtual void OnSelectionCancelled() = 0;
    virtual ~IDropDownListEventsHandler() = default;
};

namespace Morvo::GUI::Widgets
{

// A native drop-down list (a closed field that opens a list, no free
// text). Each item operation is one message to the control.
class CDropDownListWidgetBase : public CWidget
{
public:
    CDropDownListWidgetBase();
    ~CDropDownListWidgetBase() override;

    using CWidget::Create;
    bool Create(IWidget* parent) override;
    void DispatchEvent(IEvent& event) override;
    virtual IDropDownListEventsHandler* GetEventsHandler() = 0;

    int InitStorage(int items, int bytes);
    int AddString(const char* text);
    // -1 appends.
    int InsertString(int index, const char* text);
    int DeleteString(int index);
    void ResetContent();
    // Notifies nothing; -1 clears the selection.
    int SetCurSel(int index);
    int GetCurSel() const;
    int GetCount() const;
    // Keeps a copy of the font.
    void SetFont(const Graphics::IFont& font);
    Graphics::IFont* GetFont();

private:
    int Send(uint32_t message, uintptr_t p1, intptr_t p2) const;

    std::unique_ptr<Graphics::IFont> m_font;
};

// A drop-down list that turns selection changes into an event; listeners
// ask GetCurSel.
class CDropDownList : public CDropDownListWidgetBase
{
public:
    IDropDownListEventsHandler* GetEventsHandler() override { return &m_handler; }
    Core::IEventProvider* GetSelectionChangedEvent() { return &m_handler.selectionChanged; }

private:
    class CDropDownListEventsHandler : public IDropDownListEventsHandler
    {
    public:
        void OnSelectionConfirmed() override {}
        void OnSelectionChanged(int) override { selectionChanged.Notify(); }
        void OnSelectionCancelled() override {}

        Core::CEventProvider selectionChanged;
    };

    CDropDownListEventsHandler m_handler;
};

} // namespace Morvo::GUI::Widgets
