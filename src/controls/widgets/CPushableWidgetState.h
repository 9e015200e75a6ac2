#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/IUpdate.h"
#include "core/events/TCommand.h"
#include "core/events/TValue.h"

namespace Morvo::GUI
{
class ILightWidget;
}

namespace Morvo::DataModel::GUIWidgets
{

namespace PushableWidget
{
// How a widget that reacts like a push button looks now; one image, strip
// or colour per value.
enum EStateValue
{
    kDisabled = 0,
    kNormal = 1,
    kFocused = 2,
    kMouseOver = 3,
    kPushed = 4,
};
} // namespace PushableWidget

// Condenses the widget's own state and a pushed flag, which its mouse
// controller sets while the button is held, into one value; disabled wins
// over pushed, pushed over mouse over, mouse over over focused. The widget
// is borrowed and must outlive the state. User-interface thread only.
class CPushableWidgetState : public Core::TValue<PushableWidget::EStateValue, Core::CEventProvider>,
                             public virtual Core::IUpdate
{
public:
    explicit CPushableWidgetState(GUI::ILightWidget& widget);
    ~CPushableWidgetState() override;
    CPushableWidgetState(const CPushableWidgetState&) = delete;
    CPushableWidgetState& operator=(const CPushableWidgetState&) = delete;

    // Recomputes the value; listeners hear only a real change.
    void Update() override;
    // A change updates the value first, then fires pushed-changed.
    void SetPushed(bool pushed);
    bool IsPushed() const { return m_pushed; }
    Core::IEventProvider* GetPushedChangedEvent() const { return &m_pushedChanged; }

private:
    Core::TCommand<Core::IUpdate> m_widgetListener{this, &Core::IUpdate::Update};
    GUI::ILightWidget& m_widget;
    bool m_pushed = false;
    mutable Core::CEventProvider m_pushedChanged;
};

} // namespace Morvo::DataModel::GUIWidgets
