/*
 * Maps a widget's enabled flag to an active or inactive value, computed once at construction and
 * again on each change of the widget's state value.
 */
#include "controls/widgets/CInactiveWidgetState.h"

#include "gui/widgets/ILightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

CInactiveWidgetState::CInactiveWidgetState(GUI::ILightWidget& widget)
    : TValue(InactiveWidget::kActive), m_widget(widget)
{
    // The widget's state value changes with its enabled state, among others.
    m_widget.GetState().GetValueChangedEvent()->AddListener(m_widgetListener);
    // The event reports only later changes, so a widget that is already disabled turns the initial
    // kActive to kInactive here.
    Update();
}

CInactiveWidgetState::~CInactiveWidgetState()
{
    m_widget.GetState().GetValueChangedEvent()->RemoveListener(&m_widgetListener);
}

void CInactiveWidgetState::Update()
{
    SetValue(m_widget.IsEnabled() ? InactiveWidget::kActive : InactiveWidget::kInactive);
}

} // namespace Morvo::DataModel::GUIWidgets
