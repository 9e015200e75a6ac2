#pragma once

#include "controls/controllers/CParamControl.h"
#include "controls/controllers/CParamTextViewer.h"

#include "core/events/CEnable.h"
#include "core/events/CEventProvider.h"
#include "datamodel/binding/CActionInfo.h"
#include "datamodel/binding/IConstAction.h"
#include "datamodel/objects/CCaptureParam.h"

#include <cstdint>

namespace Morvo::GUI
{
class ILightWidget;
}

namespace Morvo::DataModel::GUIWidgets
{

// The action of a parameter menu button: pops up a menu of every position
// of the parameter by its value text, the current one checked, at the
// widget's centre, and sets the chosen position, all in one gesture. It
// runs with no menu while the widget has no host, and with more positions
// than a menu lists. The widget is borrowed and must outlive the action or
// be replaced first. User-interface thread only.
class CDropDownListButtonAction : public Core::CEnable, public virtual IConstAction
{
public:
    // The parameter is borrowed until the controller is connected
    // elsewhere; the widget may come later.
    CDropDownListButtonAction(GUI::ILightWidget* widget, ICaptureParam& param);
    CDropDownListButtonAction(const CDropDownListButtonAction&) = delete;
    CDropDownListButtonAction& operator=(const CDropDownListButtonAction&) = delete;
    ~CDropDownListButtonAction() override;

    void SetWidget(GUI::ILightWidget* widget) { m_widget = widget; }

    void Execute() override;
    bool IsRunning() const override { return m_runningCount != 0; }
    Core::IEventProvider& GetRunningChangedEvent() override { return m_runningChanged; }
    const IConstActionInfo& GetInfo() const override { return m_info; }

    Controls::CParamControl& GetController() { return m_controller; }
    // Formats the item texts; the handler sets its format.
    Controls::CParamTextViewer& GetTextViewer() { return m_textViewer; }

private:
    void ShowMenu(int count);

    Objects::CActionInfo m_info;
    Objects::CCaptureParam m_scratch;
    int32_t m_runningCount = 0;
    Core::CEventProvider m_runningChanged;
    GUI::ILightWidget* m_widget;
    Controls::CParamControl m_controller;
    Controls::CParamTextViewer m_textViewer;
};

} // namespace Morvo::DataModel::GUIWidgets
