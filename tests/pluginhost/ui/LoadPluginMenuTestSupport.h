#pragma once

#include "LoadPluginActionTestSupport.h"

#include "core/runtime/CDynamicObject.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "gui/widgets/CWidget.h"
#include "pluginhost/common/CMIDIRoutingTable.h"

#include "ws/codes.h"
#include "ws/responder.h"
#include "ws/test.h"
#include "ws/ui.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace PluginHostUiTests
{

using Morvo::Audio::PluginHost::CMIDIRoutingTable;
using Connection = CMIDIRoutingTable::MIDIConnection;

// A hosted-plug-in value that stores its plug-in's name and parameter
// count, and makes the plug-in anew when it is read (unless it was
// missing), as the real formats do.
class CStoredPluginValue : public Morvo::Audio::PluginHost::CAudioPluginPropertyValue
{
public:
    static constexpr const char* ClassId = "{2D6F1B7A-94C3-4E0B-8A15-C7E3D9F20B64}";

    // Gives an empty name, no parameters and no plug-in: a blank value for DeSerializeFrom to
    // fill.
    CStoredPluginValue() = default;
    CStoredPluginValue(const char* name, int params, bool present = true) : m_name(name), m_params(params)
    {
        // With `present` false the name and count are kept but GetPlugin() stays null, which is
        // how a test stores a missing plug-in.
        if (present)
            MakePlugin();
    }
    CStoredPluginValue(const CStoredPluginValue&) = default;

    const char* GetTypeId() const override { return ClassId; }
    IDynamicPropertyValue* Clone() const override { return new CStoredPluginValue(*this); }
    bool Equals(const IDynamicPropertyValue& other) const override
    {
        // The cast yields null for a value of another type, which then counts as unequal. Plug-ins
        // are compared by identity: two present values built separately with the same name and
        // count differ, because each made its own plug-in.
        const auto* value = dynamic_cast<const CStoredPluginValue*>(&other);
        return value && value->m_name == m_name && value->GetPlugin() == GetPlugin() &&
               CAudioPluginPropertyValue::Equals(other);
    }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream& stream) const override
    {
        // The three names must match those in DeSerializeFrom. "present" records whether there is
        // a plug-in at the time of writing, and the first failed write ends the chain with false.
        return stream.WriteString("name", m_name.c_str()) && stream.WriteInt("params", m_params) &&
               stream.WriteBool("present", GetPlugin() != nullptr);
    }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream& stream) override
    {
        char* text = nullptr;
        int params = 0;
        bool present = false;
        if (!stream.ReadNewString("name", text))
            return false;
        // ReadNewString hands over an array that is freed here, after its text has been copied; a
        // null text becomes an empty name.
        m_name = text ? text : "";
        delete[] text;
        // A count outside 0 to 64 is refused, so 64 is read and 65 makes the whole read fail
        // before any plug-in is made.
        if (!stream.ReadInt("params", params) || params < 0 || params > 64 ||
            !stream.ReadBool("present", present))
            return false;
        m_params = params;
        if (present)
            MakePlugin();
        return true;
    }
    Morvo::Core::CCharString GetPluginName() const override { return m_name.c_str(); }
    void ConnectPreferences(Morvo::Runtime::IDynamicObject*) override {}
    void DisconnectPreferences() override {}

    // Null both for a missing plug-in and for one that is not a CHostedPlugin, so callers have to
    // check.
    CHostedPlugin* Hosted() const
    {
        return GetPlugin() ? dynamic_cast<CHostedPlugin*>(GetPlugin()->GetValue()) : nullptr;
    }

private:
    // Builds the plug-in from m_name and m_params, so both must be set before the call, as the
    // constructor and DeSerializeFrom do.
    void MakePlugin()
    {
        AdoptPlugin(
            new Morvo::Core::MTRefCountItem<Morvo::Audio::Plugin::IAudioPlugin*,
                                            Morvo::Core::OwnedPtr<Morvo::Audio::Plugin::IAudioPlugin>>(
                new CHostedPlugin(m_name.c_str(), m_params)));
    }

    std::string m_name;
    int m_params = 0;
};

// A menu as text: items joined by "|", "-" a separator, "[x] " a ticked
// item, "~" a disabled one, "Name>{...}" a submenu with its items.
inline std::string MenuText(ws::MenuId menu)
{
    // A ticked A, a separator and a disabled B whose submenu holds C give "[x] A|-|~B>{C}".
    std::string text;
    for (int i = 0; i < ws::item_count(menu); ++i)
    {
        ws::ItemInfo info;
        // The mask asks for just the fields read below: text, type, state and submenu.
        info.mask = ws::miim::string | ws::miim::type | ws::miim::state | ws::miim::submenu;
        ws::item(menu, i, info);
        if (i > 0)
            text += "|";
        // A separator has neither state nor text to show, so the rest of the loop is skipped for
        // it.
        if (info.type & ws::mft::separator)
        {
            text += "-";
            continue;
        }
        // Either flag gives a single "~", and it comes before the tick: a disabled, ticked item
        // reads "~[x] Name".
        if (info.state & (ws::mfs::grayed | ws::mfs::disabled))
            text += "~";
        if (info.state & ws::mfs::checked)
            text += "[x] ";
        text += ws::test::shown_text(info.text);
        // The submenu is rendered by the same function, to any depth; an empty one shows as
        // "Name>{}".
        if (info.submenu)
            text += ">{" + MenuText(info.submenu) + "}";
    }
    return text;
}

// Keeps every pop-up menu as shown and lets a test look at a modal window
// while it waits; the session's scripted responder answers the rest.
class RecordingResponder : public ws::Responder
{
public:
    using ModalHook = std::function<void(const ws::ModalView&, ws::Actions&)>;

    // Installs itself in place of `next`, and the destructor puts `next` back, so `next` must
    // outlive this object.
    explicit RecordingResponder(ws::test::ScriptedResponder& next) : m_next(next) { ws::set_responder(this); }
    ~RecordingResponder() override { ws::set_responder(&m_next); }
    // A copy's destructor would put the scripted responder back while the original was still
    // recording.
    RecordingResponder(const RecordingResponder&) = delete;
    RecordingResponder& operator=(const RecordingResponder&) = delete;

    int message_box(const ws::MessageBoxRequest& request) override { return m_next.message_box(request); }
    std::optional<std::string> file_dialog(const ws::FileDialogRecord& record, bool save) override
    {
        return m_next.file_dialog(record, save);
    }
    std::optional<std::string> folder_dialog(const ws::FolderRequest& request,
                                             const std::string& preselected) override
    {
        return m_next.folder_dialog(request, preselected);
    }
    std::vector<int> popup_menu(const ws::MenuRequest& request) override
    {
        // Recorded before the answer is asked for, so a dismissed menu is kept too.
        menus.push_back(MenuText(request.menu));
        return m_next.popup_menu(request);
    }
    std::optional<int> drop_list(const ws::ListRequest& request) override
    {
        return m_next.drop_list(request);
    }
    // Each hook answers one wait of a modal window, in order.
    bool on_modal_idle(const ws::ModalView& view, ws::Actions& actions) override
    {
        if (modalHooks.empty())
            return m_next.on_modal_idle(view, actions);
        // The hook leaves the queue before it runs, so if it opens another modal window, that
        // window's wait takes the next hook and not this one again.
        const ModalHook hook = std::move(modalHooks.front());
        modalHooks.pop_front();
        hook(view, actions);
        return true;
    }

    std::vector<std::string> menus;
    std::deque<ModalHook> modalHooks;

private:
    ws::test::ScriptedResponder& m_next;
};

// The action's fixture with a window system: the skin's widget in a host
// window, a routing property "routing" and a slot without number
// "dsp.input_property".
class MenuFixture : public LoadPluginActionFixture
{
protected:
    MenuFixture()
    {
        EXPECT_TRUE(m_reader.ParseMemory(
            "<MODEL id=\"extra\"><PROPERTY id=\"routing\"/><PROPERTY id=\"dsp.input_property\"/></MODEL>",
            false));
        // The widget gets its size before it is created inside the host window.
        widget.SetSize(Morvo::Core::C2DSize(200, 100));
        EXPECT_TRUE(widget.Create(host));
        auto* object = new Morvo::Runtime::CDynamicObject();
        // The holder takes an IDynamicObject pointer, so the widget's address is reinterpreted as
        // one. The static_cast to IWidget comes first, so that the stored address is that of the
        // IWidget part, which is what a reader must cast it back to.
        object->AddInterface(
            "{38101C8C-BF9A-4DC9-A467-2ED34D14D7CB}",
            new Morvo::Runtime::CDynamicObject::Holder(
                reinterpret_cast<Morvo::Runtime::IDynamicObject*>(static_cast<Morvo::GUI::IWidget*>(&widget)),
                false));
        m_model.GetObjects().Add("morvoUI.widget", object, 1);
        // Starts with an empty table, so that the property holds a value of the right type from
        // the beginning.
        Property("routing").SetValue(CMIDIRoutingTable());
    }

    // Opens the menu, answers it with `choice` (dismissed when empty) and
    // returns it as shown.
    // A `box` caption expects that message box after the menu.
    std::string Menu(CLoadAudioPluginAction& action, const std::vector<std::string>& choice = {},
                     const char* box = nullptr)
    {
        if (choice.empty())
            Responder().expect_popup().dismiss();
        else
            Responder().expect_popup().choose(choice);
        if (box)
            Responder().expect_message_box().caption(box);
        // Tells a menu shown by this call from earlier ones: with two recorded before, only a
        // third makes the call return a text, otherwise it returns "(not shown)".
        const size_t shown = recorder.menus.size();
        action.Execute();
        // Lets posted work run before the result is read.
        session.pump();
        return recorder.menus.size() > shown ? recorder.menus.back() : std::string("(not shown)");
    }
    ws::test::ScriptedResponder& Responder() { return session.responder(); }

    std::vector<Connection> Routing()
    {
        // A property without a routing table gives an empty list, the same as a table without
        // connections.
        const auto* table = dynamic_cast<const CMIDIRoutingTable*>(
            Property("routing").GetValue().GetInterface(CMIDIRoutingTable::ClassId));
        return table ? std::vector<Connection>(table->GetConnections().begin(), table->GetConnections().end())
                     : std::vector<Connection>{};
    }
    void SetRouting(const std::vector<Connection>& connections)
    {
        // Starts from a new table, so the connections given replace the previous ones instead of
        // adding to them. One that is refused fails the test, but the others are still tried.
        CMIDIRoutingTable table;
        for (const Connection& c : connections)
            EXPECT_TRUE(table.Connect(c));
        Property("routing").SetValue(table);
    }
    // The hosted plug-in of the value put into the slot.
    CHostedPlugin& Put(const CStoredPluginValue& value, const char* slot = "dsp.input_property3")
    {
        Property(slot).SetValue(value);
        // Looks the value up in the slot again instead of using the argument, so the plug-in
        // returned is the one the property really holds.
        const auto* held = dynamic_cast<const CStoredPluginValue*>(Property(slot).GetValue().GetInterface(
            Morvo::Audio::PluginHost::IAudioPluginPropertyValue::InterfaceId));
        // Gives the function something to refer to when the value has no plug-in; all such calls
        // share this one object.
        static CHostedPlugin none("none", 0);
        return held && held->Hosted() ? *held->Hosted() : none;
    }
    // Counts the value changes of an object of the model.
    void Count(Morvo::Core::IValueChangedEventProvider& object, CCountingCommand& counter)
    {
        object.GetValueChangedEvent()->AddListener(counter);
        // Remembered so that the destructor can take the listener off again, which means the
        // object must still exist then.
        m_counted.emplace_back(&object, &counter);
    }

    // The actions let their windows go while the window system runs.
    ~MenuFixture() override
    {
        // The body of a destructor runs before the members are destroyed, so `session` is still
        // there; m_actions itself belongs to a base class and goes later.
        for (auto& action : m_actions)
            action->Disconnect();
        for (auto& [object, counter] : m_counted)
            object->GetValueChangedEvent()->RemoveListener(counter);
    }

    // The order of these members matters: they are built from the top and destroyed from the
    // bottom. The widget goes first, then the recorder gives the responder back, and the session
    // they both rely on goes last.
    ws::test::Session session;
    RecordingResponder recorder{session.responder()};
    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 400, 300});
    Morvo::GUI::CCustomWidget widget;

private:
    std::vector<std::pair<Morvo::Core::IValueChangedEventProvider*, CCountingCommand*>> m_counted;
};

} // namespace PluginHostUiTests
