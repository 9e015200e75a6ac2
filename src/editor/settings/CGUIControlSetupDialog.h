#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"
#include "gui/events/CForwardingTargets.h"
#include "gui/windows/CWindow.h"
#include "plugin/midi/CMIDILearner.h"
#include "skin/model/CSkinModel.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Morvo::Core
{
class ICapture;
class IConstCapture;
} // namespace Morvo::Core

namespace Morvo::DataModel::Objects
{
class IConstParamInfo;
}

namespace Morvo::GUI
{
class IWidget;
class CWidget;
class CLightWidgetAdapter;
} // namespace Morvo::GUI

namespace Morvo::Layout
{
class CTableLayoutCell;
}

namespace Morvo::Audio::Plugin
{

class IConstMIDICCMessage;
class IMIDICCSetting;

// The tool window in which the user edits one control's MIDI mapping and
// automation flag; every change reaches the setting at once. The object
// outlives its native windows: closing destroys the controls, the next
// creation builds them again from the current values. The borrowed inputs
// must outlive the dialog. GUI thread only.
class CGUIControlSetupDialog : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    CGUIControlSetupDialog(IMIDICCSetting* setting, const IConstMIDICCMessage* lastMessage,
                           const DataModel::Objects::IConstParamInfo* description, Core::ICapture* capture,
                           bool automationAvailable);
    CGUIControlSetupDialog(const CGUIControlSetupDialog&) = delete;
    CGUIControlSetupDialog& operator=(const CGUIControlSetupDialog&) = delete;
    ~CGUIControlSetupDialog() override;

    // Fires when the user begins a gesture on any control of the window.
    Core::IEventProvider& GetEditBeganEvent() { return m_editBegan; }
    AppEngine::ISkinModel& GetModel() { return *m_model; }
    Core::IEnable& GetLearner() { return m_learner; }
    // Holds the labels and the range controls while the window is open.
    GUI::CLightWidgetAdapter& GetAdapter() { return *m_adapter; }

    bool CreateNativeWindow(ws::WindowId owner) override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(GUI::IWindowCreateEvent& event) override;
    void OnDestroy(GUI::IEvent& event) override;

private:
    void AddParam(const char* id,
                  DataModel::TICaptureObjectWrapper<double, DataModel::Objects::IConstParamInfo>* param);
    DataModel::ICaptureParam* FindParam(const char* id) const;
    struct SContentStyle;
    void AddHeaderCell(Layout::CTableLayoutCell& table, const SContentStyle& style, const char* first,
                       const char* second, bool secondBold);
    void AddControlCell(Layout::CTableLayoutCell& table, const SContentStyle& style, const char* id,
                        int kind);
    GUI::CWidget* CreateNativeControl(DataModel::ICaptureParam& param, int kind, const SContentStyle& style);
    void WatchControlCapture(Core::IConstCapture& control);
    void UnwatchControls();
    void DestroyControls();
    void NotifyEditBegan() const { m_editBegan.Notify(); }

    IMIDICCSetting* m_setting;
    const IConstMIDICCMessage* m_lastMessage;
    const DataModel::Objects::IConstParamInfo* m_description;
    Core::ICapture* m_capture;
    bool m_automationAvailable;
    std::unique_ptr<AppEngine::CSkinModel> m_model;
    // The model's parameters by id, for building the controls.
    std::vector<std::pair<std::string, DataModel::ICaptureParam*>> m_params;
    CMIDILearner m_learner;
    std::unique_ptr<GUI::CLightWidgetAdapter> m_adapter;
    std::vector<std::unique_ptr<GUI::CWidget>> m_nativeControls;
    std::vector<Core::IConstCapture*> m_watched;
    Core::TCommand<Core::ICapture> m_beginCapture;
    Core::TCommand<Core::ICapture> m_endCapture;
    mutable Core::CEventProvider m_editBegan;
    Core::TConstCommand<CGUIControlSetupDialog> m_editBeganNotifier;
};

} // namespace Morvo::Audio::Plugin
