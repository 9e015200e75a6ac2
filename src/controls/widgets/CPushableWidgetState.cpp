/*
 * Works out one look from the widget and the pushed flag; the widget's state event and SetPushed
 * both lead to Update, where the order of the tests sets the precedence.
 */
#include "controls/widgets/CPushableWidgetState.h"

#include "gui/widgets/ILightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

CPushableWidgetState::CPushableWidgetState(GUI::ILightWidget& widget)
    : TValue(PushableWidget::kNormal), m_widget(widget)
{
    m_widget.GetState().GetValueChangedEvent()->AddListener(m_widgetListener);
    // The base starts at kNormal, so a widget already disabled or focused is picked up here.
    Update();
}

CPushableWidgetState::~CPushableWidgetState()
{
    m_widget.GetState().GetValueChangedEvent()->RemoveListener(&m_widgetListener);
}

void CPushableWidgetState::Update()
{
    PushableWidget::EStateValue value = PushableWidget::kNormal;
    if (!m_widget.IsEnabled())
        value = PushableWidget::kDisabled;
    else if (m_pushed)
        value = PushableWidget::kPushed;
    else if (m_widget.IsMouseOver())
        value = PushableWidget::kMouseOver;
    else if (m_widget.HasFocus())
        value = PushableWidget::kFocused;
    SetValue(value);
}

void CPushableWidgetState::SetPushed(bool pushed)
{
    if (pushed == m_pushed)
        return;
    // Update reads the flag, so it is stored first. On a disabled widget the value stays
    // kDisabled, yet pushed-changed still fires.
    m_pushed = pushed;
    Update();
    m_pushedChanged.Notify();
}

} // namespace Morvo::DataModel::GUIWidgets
