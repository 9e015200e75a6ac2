#pragma once

#include "EditorWindowTestSupport.h"
#include "LoadPluginActionTestSupport.h"

#include "core/runtime/CDynamicObject.h"
#include "gui/widgets/CWidget.h"
#include "pluginhost/ui/CPluginEditorWindow.h"

#include "ws/test.h"
#include "ws/window.h"

#include <string>
#include <utility>
#include <vector>

namespace PluginHostUiTests
{

// A parameter object that takes any value, NaN and infinities included, as
// a broken skin or state could hand over.
class CRawParamObject : public Morvo::Runtime::IDynamicObject
{
public:
    const IDynamicObject* GetInterface(const char* typeId) const override
    {
        return const_cast<CRawParamObject*>(this)->GetInterface(typeId);
    }
    IDynamicObject* GetInterface(const char* typeId) override
    {
        if (std::string(typeId) != Morvo::Runtime::TTypeTexts<ICaptureParam>::Id)
            return nullptr;
        return reinterpret_cast<IDynamicObject*>(static_cast<ICaptureParam*>(&param));
    }

    CHostedParam param{"raw", -1e9, 1e9};
};

// The model's objects, with some ids answered by raw parameters instead.
class CRawParamsConnect : public Morvo::AppEngine::IAppModelConnect
{
public:
    explicit CRawParamsConnect(Morvo::AppEngine::IAppModelConnect& model) : m_model(model) {}
    Morvo::Runtime::IDynamicObject* GetObject(const char* id) override
    {
        for (auto& [name, object] : raw)
            if (name == id)
                return object;
        return m_model.GetObject(id);
    }
    Morvo::System::IThreadInvoker* GetThreadInvoker() override { return m_model.GetThreadInvoker(); }
    Morvo::System::ITimerProvider* GetTimerProvider() override { return m_model.GetTimerProvider(); }

    std::vector<std::pair<std::string, CRawParamObject*>> raw;

private:
    Morvo::AppEngine::IAppModelConnect& m_model;
};

// A fake hosted plug-in with an editor of its own.
class CEditedPlugin : public CHostedPlugin
{
public:
    CEditedPlugin(const char* name, Morvo::Core::C2DSize size) : CHostedPlugin(name, 2), editor(size) {}
    Morvo::Audio::Plugin::IPluginEditor* GetEditor() override { return &editor; }

    CFakeEditor editor;
};

// The action with its editor window over the headless window system: the
// skin's widget in a host window, a show-editor flag "show" and the
// position parameters "x" and "y" (9999999: no position).
class EditorActionFixture : public LoadPluginActionFixture
{
protected:
    EditorActionFixture()
    {
        EXPECT_TRUE(
            m_reader.ParseMemory("<MODEL id=\"editor\"><PARAM id=\"show\" max=\"1\"/>"
                                 "<PARAM id=\"x\" min=\"-100000000\" max=\"100000000\" default=\"9999999\"/>"
                                 "<PARAM id=\"y\" min=\"-100000000\" max=\"100000000\" default=\"9999999\"/>"
                                 "</MODEL>",
                                 false));
        widget.SetSize(Morvo::Core::C2DSize(200, 100));
        EXPECT_TRUE(widget.Create(host));
        auto* object = new Morvo::Runtime::CDynamicObject();
        object->AddInterface(
            "{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}",
            new Morvo::Runtime::CDynamicObject::Holder(
                reinterpret_cast<Morvo::Runtime::IDynamicObject*>(static_cast<Morvo::GUI::IWidget*>(&widget)),
                false));
        m_model.GetObjects().Add("morvoUI.widget", object, 1);
    }

    // The actions let their windows go while the window system runs.
    ~EditorActionFixture() override
    {
        for (auto& action : m_actions)
            action->Disconnect();
    }

    static Attributes EditorAttributes()
    {
        Attributes attributes = FullAttributes();
        attributes.insert(attributes.end(), {{"plugin_show_editor_param_id", "show"},
                                             {"plugin_editor_h_position_param_id", "x"},
                                             {"plugin_editor_v_position_param_id", "y"},
                                             {"display_prefix", "Host: "}});
        return attributes;
    }

    // Made by the factory and connected through `connect`.
    CLoadAudioPluginAction& MakeWith(const Attributes& attributes,
                                     Morvo::AppEngine::IAppModelConnect& connect)
    {
        Morvo::Containers::CNamedAttributes map;
        for (const auto& [name, value] : attributes)
            map.SetValue(name.c_str(), value.c_str());
        auto* action = dynamic_cast<CLoadAudioPluginAction*>(m_factory.Create(map));
        EXPECT_NE(action, nullptr);
        m_actions.emplace_back(action);
        action->SetMessageLog(&m_log);
        action->Connect(connect);
        return *action;
    }
    // Sets the show-editor flag and lets the window show.
    void Show(bool show)
    {
        Param("show")->SetValue(show ? 1.0 : 0.0);
        session.pump();
    }
    // A new plug-in with an editor put into the slot.
    CEditedPlugin& PutEdited(const char* name, Morvo::Core::C2DSize size = {300, 200})
    {
        auto* plugin = new CEditedPlugin(name, size);
        Property("dsp.input_property3").SetValue(CFakePluginValue(plugin));
        return *plugin;
    }
    // The outer rectangle on the screen.
    static ws::Rect Outer(const Morvo::Audio::PluginHost::CPluginEditorWindow& window)
    {
        return ws::window_rect(window.GetHandle());
    }
    static std::string Title(Morvo::Audio::PluginHost::CPluginEditorWindow& window)
    {
        const Morvo::Core::CCharString title = window.GetTitle();
        return title.GetString() ? title.GetString() : "";
    }

    ws::test::Session session;
    ws::WindowId host = ws::test::make_host_window(ws::Rect{100, 100, 500, 400});
    Morvo::GUI::CCustomWidget widget;
    // For MakeWith: they outlive the actions, which the destructor
    // disconnects.
    CRawParamObject rawX, rawY;
    CRawParamsConnect rawConnect{m_connect};
};

} // namespace PluginHostUiTests
