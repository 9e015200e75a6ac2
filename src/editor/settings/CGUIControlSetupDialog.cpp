#include "editor/settings/CGUIControlSetupDialog.h"

#include "controls/widgets/CGUISysParamCheckBox.h"
#include "controls/widgets/CGUISysParamTextEditBox.h"
#include "core/events/ICapture.h"
#include "datamodel/binding/ModelObjectWrappers.h"
#include "dsp/descriptions/CParamInfo.h"
#include "plugin/midi/MIDICCSettingBindings.h"

#include <string>

namespace Morvo::Audio::Plugin
{

namespace
{
enum EControlKind
{
    kCheckBox,
    kLearnButton,
    kEditBox,
};
} // namespace

CGUIControlSetupDialog::CGUIControlSetupDialog(IMIDICCSetting* setting,
                                               const IConstMIDICCMessage* lastMessage,
                                               const DataModel::Objects::IConstParamInfo* description,
                                               Core::ICapture* capture, bool automationAvailable)
    : GUI::CWidgetEventsTarget(CWindow::GetEventsTarget()), m_setting(setting), m_lastMessage(lastMessage),
      m_description(description), m_capture(capture), m_automationAvailable(automationAvailable),
      m_model(std::make_unique<AppEngine::CSkinModel>(&GetTimerProvider(), &GetThreadInvoker(), nullptr)),
      m_learner(lastMessage, setting, false), m_beginCapture(capture, &Core::ICapture::BeginCapture),
      m_endCapture(capture, &Core::ICapture::EndCapture),
      m_editBeganNotifier(this, &CGUIControlSetupDialog::NotifyEditBegan)
{
    if (m_automationAvailable)
        AddParam("automationEnabled", CreateAutomationEnabledBinding(setting, true));
    AddParam("midiEnabled", CreateMIDIEnabledBinding(setting, true));
    AddParam("channel", CreateChannelBinding(setting, m_automationAvailable, true));
    AddParam("number", CreateNumberBinding(setting, true));
    AddParam("curve", CreateCurveBinding(setting, true));
    AddParam("min", CreateMinBinding(setting, *description, true));
    AddParam("max", CreateMaxBinding(setting, *description, true));
    const DataModel::Objects::CParamInfo onOff(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, "", "", "");
    AddParam("learn", DataModel::CreateEnableParamWrapper(&m_learner, onOff));
}

CGUIControlSetupDialog::~CGUIControlSetupDialog()
{
    // A window still open is destroyed first, so its OnDestroy releases the
    // controls while the learner, the lists and the model still exist.
    if (IsCreated())
        Destroy();
    m_model->Clear();
    DestroyControls();
}

void CGUIControlSetupDialog::AddParam(
    const char* id, DataModel::TICaptureObjectWrapper<double, DataModel::Objects::IConstParamInfo>* param)
{
    constexpr int kOwned = 1;
    m_params.emplace_back(id, param);
    m_model->AddObject(id, param, nullptr, kOwned);
}

DataModel::ICaptureParam* CGUIControlSetupDialog::FindParam(const char* id) const
{
    for (const auto& [name, param] : m_params)
        if (name == id)
            return param;
    return nullptr;
}

bool CGUIControlSetupDialog::CreateNativeWindow(ws::WindowId owner)
{
    return CreateToolFrameWindow(owner);
}

bool CGUIControlSetupDialog::OnCreate(GUI::IWindowCreateEvent& event)
{
    SetCloseOnEscape(true);
    GUI::CWidgetEventsTarget::OnCreate(event);
    const char* name = m_description->GetName();
    SetTitle(("\"" + std::string(name ? name : "") + "\" - MIDI & Automation Setttings").c_str());
    GUI::IWidget* content = GetContent();
    if (!content)
        return false;
    if (m_automationAvailable)
        AddNativeControl(content, "automationEnabled", kCheckBox);
    AddNativeControl(content, "midiEnabled", kCheckBox);
    AddNativeControl(content, "channel", kEditBox);
    AddNativeControl(content, "number", kEditBox);
    AddNativeControl(content, "learn", kLearnButton);
    return true;
}

void CGUIControlSetupDialog::OnDestroy(GUI::IEvent& event)
{
    GUI::CWidgetEventsTarget::OnDestroy(event);
    DestroyControls();
}

void CGUIControlSetupDialog::AddNativeControl(GUI::IWidget* content, const char* id, int kind)
{
    DataModel::ICaptureParam* param = FindParam(id);
    if (!param)
        return;
    if (kind == kEditBox)
    {
        auto box = std::make_unique<DataModel::GUIWidgets::CGUISysParamTextEditBox>(*param);
        Core::IConstCapture& capture = box->GetController();
        box->Create(content);
        m_nativeControls.push_back(std::move(box));
        WatchControlCapture(capture);
        return;
    }
    auto box = std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(*param);
    if (kind == kLearnButton)
    {
        box->SetButtonStyle(true);
        box->SetText("Learn");
    }
    Core::IConstCapture& capture = box->GetController();
    box->Create(content);
    m_nativeControls.push_back(std::move(box));
    WatchControlCapture(capture);
}

void CGUIControlSetupDialog::WatchControlCapture(Core::IConstCapture& control)
{
    m_watched.push_back(&control);
    control.GetBeginCaptureEvent()->AddListener(m_beginCapture);
    control.GetEndCaptureEvent()->AddListener(m_endCapture);
    control.GetBeginCaptureEvent()->AddListener(m_editBeganNotifier);
}

void CGUIControlSetupDialog::UnwatchControls()
{
    for (Core::IConstCapture* control : m_watched)
    {
        control->GetBeginCaptureEvent()->RemoveListener(&m_beginCapture);
        control->GetEndCaptureEvent()->RemoveListener(&m_endCapture);
        control->GetBeginCaptureEvent()->RemoveListener(&m_editBeganNotifier);
    }
    m_watched.clear();
}

void CGUIControlSetupDialog::DestroyControls()
{
    m_learner.SetEnabled(false);
    UnwatchControls();
    for (std::unique_ptr<GUI::CWidget>& control : m_nativeControls)
        control.reset();
    m_nativeControls.clear();
}

} // namespace Morvo::Audio::Plugin
