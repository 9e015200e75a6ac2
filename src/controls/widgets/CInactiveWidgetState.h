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

namespace InactiveWidget
{
// Whether a display widget shows its normal or its disabled look.
enum EStateValue
{
    kInactive = 0,
    kActive = 1,
};
} // namespace InactiveWidget

// Follows the enabled state of a widget: active while it is enabled. The
// widget is borrowed and must outlive the state. User-interface thread only.
class CInactiveWidgetState : public Core::TValue<InactiveWidget::EStateValue, Core::CEventProvider>,
                             public virtual Core::IUpdate
{
public:
    explicit CInactiveWidgetState(GUI::ILightWidget& widget);
    ~CInactiveWidgetState() override;
    CInactiveWidgetState(const CInactiveWidgetState&) = delete;
    CInactiveWidgetState& operator=(const CInactiveWidgetState&) = delete;

    // Recomputes the value; listeners hear only a real change.
    void Update() override;

private:
    GUI::ILightWidget& m_widget;
    Core::TCommand<Core::IUpdate> m_widgetListener{this, &Core::IUpdate::Update};
};

} // namespace Morvo::DataModel::GUIWidgets
