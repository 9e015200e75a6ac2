#pragma once

#include "core/containers/IVector.h"
#include "core/events/CEventProvider.h"
#include "core/events/TValue.h"
#include "datamodel/CaptureInterfaces.h"
#include "gui/controls/CScrollablePane.h"
#include "gui/events/CForwardingTargets.h"

#include <memory>
#include <vector>

namespace Morvo::Core
{
class IConstCapture;
class IEnable;
} // namespace Morvo::Core

namespace Morvo::DataModel::Objects
{
class CCaptureParam;
class CCaptureParamLink;
class CMultipleCaptureParamLink;
} // namespace Morvo::DataModel::Objects

namespace Morvo::GUI
{
class CWidget;
class CLightWidgetAdapter;
} // namespace Morvo::GUI

namespace Morvo::Audio::Plugin
{

class IConstMIDICCMessage;
class IMIDICCSetting;

// The table of MIDI controller settings of one side, one row per parameter,
// on a scrolled background. It edits the settings it is handed field by
// field as the controls change and keeps no copy. Everything of the table
// (controls, captures, links) exists only while its native window does and
// is built again from the settings at each creation. The inputs are
// borrowed and must outlive the pane. GUI thread only.
class CMIDICCSettingsPane : public GUI::Widgets::CScrollablePane, public GUI::CWidgetEventsTarget
{
public:
    using Params = Containers::IConstVector<DataModel::IConstCaptureParam>;
    using Settings = Containers::IVector<IMIDICCSetting>;
    using Flag = Core::TValue<bool, Core::CEventProvider>;
    using MultipleLink = DataModel::Objects::CMultipleCaptureParamLink;

    // `useGlobalSetting` may be null (then the table has no such switch),
    // and so may `lastMessage` (then learning copies the defaults).
    CMIDICCSettingsPane(const IConstMIDICCMessage* lastMessage, const Params& parameters, Settings& settings,
                        Flag* useGlobalSetting);
    CMIDICCSettingsPane(const CMIDICCSettingsPane&) = delete;
    CMIDICCSettingsPane& operator=(const CMIDICCSettingsPane&) = delete;
    ~CMIDICCSettingsPane() override;

    // The output side: automation column, channel 1..16 and the response
    // names reversed. Set before the window is created.
    void SetOutput(bool output) { m_output = output; }
    bool IsOutput() const { return m_output; }

    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(GUI::IWindowCreateEvent& event) override;
    void OnDestroy(GUI::IEvent& event) override;

    // Lets go of every link first, then the controls, the labels and last
    // the captures the controls were bound to.
    void ReleaseControls();
    // With a use-global value, the control's enabled state follows the
    // reverse of it through `link`; without one nothing happens.
    void BindToUseGlobalSetting(Core::IEnable& control, MultipleLink& link);

    GUI::CLightWidgetAdapter& GetBackground() { return *m_background; }
    // The native controls in creation order, for the tests.
    const std::vector<std::unique_ptr<GUI::CWidget>>& GetControls() const { return m_controls; }
    // Rows shown: the smaller of the parameters' and the settings' counts.
    int GetRowCount() const;
    int GetSettingsCount() const { return m_settings.GetCount(); }

private:
    struct SStyle;
    struct SAllRow;
    class CTableBuilder;

    template <class T>
    T* Keep(T* capture);
    MultipleLink* MakeMultipleLink(bool updateOnConnect);

    const IConstMIDICCMessage* m_lastMessage;
    const Params& m_parameters;
    Settings& m_settings;
    Flag* m_useGlobalSetting;
    bool m_output = false;
    std::unique_ptr<GUI::CLightWidgetAdapter> m_background;
    std::vector<std::unique_ptr<GUI::CWidget>> m_controls;
    std::vector<std::unique_ptr<Core::IConstCapture>> m_captures;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParamLink>> m_links;
    std::vector<std::unique_ptr<MultipleLink>> m_multipleLinks;
};

} // namespace Morvo::Audio::Plugin
