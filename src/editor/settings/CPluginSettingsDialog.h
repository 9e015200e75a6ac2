#pragma once

#include "core/events/TCommand.h"
#include "core/serialization/ISerializable.h"
#include "editor/settings/CGeneralSettingsPane.h"
#include "editor/settings/CMIDICCSettingsPane.h"
#include "gui/controls/CButton.h"
#include "gui/controls/CTabWidget.h"
#include "gui/events/CForwardingTargets.h"
#include "gui/windows/CWindow.h"

#include <vector>

namespace Morvo::Audio::Plugin
{

// The modal dialog of the editor's settings: "General", then "Control
// Input" and "Control Output" when their settings are not empty. It works
// on the copies it is handed and never on live objects; its opener writes
// them back when DoModal answers true. Its saved state is the selected tab.
// The inputs are borrowed and must outlive the dialog. GUI thread only.
class CPluginSettingsDialog : public GUI::CWindow,
                              public GUI::CWidgetEventsTarget,
                              public virtual Serialization::ISerializable
{
public:
    using Params = CMIDICCSettingsPane::Params;
    using Settings = CMIDICCSettingsPane::Settings;
    using Flag = Core::TValue<bool, Core::CEventProvider>;
    using Rate = Core::TValue<double, Core::CEventProvider>;

    // The pages an opener may ask for, whatever their tab index.
    enum EPage
    {
        kGeneralPage = 0,
        kInputPage = 1,
        kOutputPage = 2,
    };

    // The rate is given in global mode, the three flags in current-preset
    // mode; each may be null.
    CPluginSettingsDialog(const IConstMIDICCMessage* lastMessage, DataModel::CCaptureText& skinFilePath,
                          const Params& inputParams, Settings& inputSettings, const Params& outputParams,
                          Settings& outputSettings, Rate* refreshRate, Flag* useGlobalSkin,
                          Flag* inputUsesGlobal, Flag* outputUsesGlobal);
    CPluginSettingsDialog(const CPluginSettingsDialog&) = delete;
    CPluginSettingsDialog& operator=(const CPluginSettingsDialog&) = delete;
    ~CPluginSettingsDialog() override;

    bool CreateNativeWindow(ws::WindowId owner) override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(GUI::IWindowCreateEvent& event) override;
    void OnDestroy(GUI::IEvent& event) override;

    // "v" (0) then "tab"; reading selects the tab when both were read.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // A negative index does nothing, one past the tabs keeps the current.
    void SelectTab(int index);
    // The tab showing that page; an absent page keeps the current tab.
    void SelectPage(int page);
    // Runs the modal loop with the owner disabled; true only after "Ok".
    virtual bool DoModal();

    // The selected tab, also after the window went.
    int GetSelectedTab() const;
    GUI::Widgets::CTabWidget& GetTabs() { return m_tabs; }
    CGeneralSettingsPane& GetGeneralPane() { return m_generalPane; }
    CMIDICCSettingsPane& GetInputPane() { return m_inputPane; }
    CMIDICCSettingsPane& GetOutputPane() { return m_outputPane; }
    GUI::Widgets::CButton& GetOkButton() { return m_ok; }
    GUI::Widgets::CButton& GetCancelButton() { return m_cancel; }

private:
    void OnOk();
    void OnCancel();

    Core::TCommand<CPluginSettingsDialog> m_okCommand{this, &CPluginSettingsDialog::OnOk};
    Core::TCommand<CPluginSettingsDialog> m_cancelCommand{this, &CPluginSettingsDialog::OnCancel};
    mutable GUI::Widgets::CTabWidget m_tabs;
    CGeneralSettingsPane m_generalPane;
    CMIDICCSettingsPane m_inputPane;
    CMIDICCSettingsPane m_outputPane;
    GUI::Widgets::CButton m_ok;
    GUI::Widgets::CButton m_cancel;
    bool m_accepted = false;
    bool m_subscribed = false;
    // The pages in tab order, while the tabs exist.
    std::vector<const GUI::IWidget*> m_pages;
    int m_lastTab = 0;
};

} // namespace Morvo::Audio::Plugin
