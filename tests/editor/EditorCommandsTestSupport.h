/*
 * Supplies the fakes and the fixture with which the tests run the editor's menu commands. The
 * fixture's constructor stores pointers to the fakes in one connections object, Open() hands that
 * object to the editor, and a test then runs actions by label or right-clicks the skin. The fakes
 * answer from public fields that the test sets and append what they were asked to public lists, so
 * a test scripts first, acts, then reads. Pop-up menus pass through a recorder that turns them
 * into text before the scripted responder picks an item.
 */
#pragma once

#include "EditorTestSupport.h"

#include "core/system/IProcessSpawner.h"
#include "plugin/midi/CMIDIController.h"
#include "plugin/midi/CopyMIDICCSettings.h"
#include "plugin/settings/IAudioPluginDefaultSettings.h"

#include "ws/responder.h"
#include "ws/ui.h"

#include <deque>
#include <vector>

namespace EditorTest
{

using Morvo::Containers::Folder;

// A preset that tells its manager when it is applied.
class NamedPreset : public Morvo::Audio::Plugin::IPreset
{
public:
    // The callback is kept for the preset's whole life and may run many times, so whatever it
    // captures must outlive the preset.
    NamedPreset(std::string name, std::function<void(const std::string&)> onApply)
        : m_name(std::move(name)), m_onApply(std::move(onApply))
    {
    }
    const char* GetName() const override { return m_name.c_str(); }
    void Apply() override { m_onApply(m_name); }

private:
    std::string m_name;
    std::function<void(const std::string&)> m_onApply;
};

// Get() does no range check: an index below 0 or from GetCount() upwards is undefined behaviour,
// so callers have to test the index first.
class PresetList : public Morvo::Containers::IVector<Morvo::Audio::Plugin::IPreset>
{
public:
    int GetCount() const override { return int(items.size()); }
    const Morvo::Audio::Plugin::IPreset& Get(int index) const override { return items[size_t(index)]; }
    Morvo::Audio::Plugin::IPreset& Get(int index) override { return items[size_t(index)]; }

    // A deque leaves references to its elements valid when emplace_back appends, so a preset
    // handed out by Get() survives later additions. A vector could move it.
    std::deque<NamedPreset> items;
};

// A presets manager over two scripted trees, with scripted results; it
// records what it was asked.
class TreePresets : public Morvo::Audio::Plugin::IPresetsManager
{
public:
    Presets& GetPresets() override { return factory; }
    const FolderView& GetPresetsFolder() const override { return factoryTree; }
    Presets& GetUserPresets() override { return user; }
    const FolderView& GetUserPresetsFolder() const override { return userTree; }
    // Counted so that a test can see how often a menu fill asked for a refresh.
    void RefreshPresets() override { ++refreshes; }
    char* GetCurrentPresetName() const override { return NewText(current); }
    char* GetCurrentPresetFilePath() const override { return NewText(currentPath); }
    void PreviousPreset() override { calls.push_back("previous"); }
    void NextPreset() override { calls.push_back("next"); }
    Morvo::Core::IEventProvider* GetEventProvider() override { return &changed; }
    // The call is logged first, then the hook runs, and only then is the scripted result returned.
    // The hook therefore runs for a save that is going to fail as well, and it sees the editor as
    // it is in the middle of the save. The path must not be null, since it is appended to a
    // std::string.
    bool SavePreset(const char* path) override
    {
        calls.push_back(std::string("save ") + path);
        if (onSave)
            onSave(path);
        return saveResult;
    }
    bool LoadPreset(const char* path) override
    {
        calls.push_back(std::string("load ") + path);
        return loadResult;
    }
    // Shares the hook and saveResult with SavePreset, so one script covers both ways of saving.
    // There is no file here, so the hook gets an empty path.
    bool SaveAsDefault() override
    {
        calls.push_back("save default");
        if (onSave)
            onSave("");
        return saveResult;
    }
    bool LoadDefault() override { return true; }
    void DeleteDefault() override { calls.push_back("delete default"); }

    // Appends a preset to a list; its index.
    int Add(PresetList& list, const std::string& name)
    {
        // The callback captures this manager, so a manager with presets must not be copied or
        // moved: the presets would go on reporting to the old object. Applying "Crunch" makes it
        // the current name and logs "apply Crunch".
        list.items.emplace_back(name,
                                [this](const std::string& applied)
                                {
                                    current = applied;
                                    calls.push_back("apply " + applied);
                                });
        // The trees store this index, not the preset, so it has to go into the tree that belongs
        // to the same list. The first preset added to a list gets 0.
        return list.GetCount() - 1;
    }

    PresetList factory;
    PresetList user;
    // Items are indexes into the list of the same kind, factory or user. Nothing here checks them,
    // which lets a test put in an index that no preset has.
    Folder<int, int> factoryTree{"Factory"};
    Folder<int, int> userTree{"User"};
    std::string current = "Init";
    std::string currentPath;
    bool loadResult = true;
    bool saveResult = true;
    int refreshes = 0;
    // One entry for each logged request, in the order they came, such as "next" or "save
    // /user/Presets/mine.preset". Tests rely on front() and back() being the first and the latest.
    std::vector<std::string> calls;
    std::function<void(const char*)> onSave;
    Morvo::Core::CEventProvider changed;
};

// Global settings kept in memory: the channel and the MIDI defaults.
class MemoryGlobalSettings : public Morvo::Audio::Plugin::IAudioPluginDefaultSettings
{
public:
    using Settings = Morvo::Containers::IVector<Morvo::Audio::Plugin::IMIDICCSetting>;
    using ConstSettings = Morvo::Containers::IConstVector<Morvo::Audio::Plugin::IMIDICCSetting>;

    // Does nothing, so values a test has put into the fields are not replaced when the settings
    // are loaded.
    void Load() override {}
    void Save() override { ++saves; }
    // A std::string cannot be built from a null pointer, so null is stored as an empty path.
    void SetSkinFile(const char* path) override { skin = path ? path : ""; }
    // The copy helper takes the source first and the destination second. The getters below pass
    // the same two in the opposite order.
    void SetInputCCSettings(const ConstSettings& settings) override
    {
        Morvo::Audio::Plugin::CopyMIDICCSettings(settings, midi.GetInputSettings());
    }
    void SetOutputCCSettings(const ConstSettings& settings) override
    {
        Morvo::Audio::Plugin::CopyMIDICCSettings(settings, midi.GetOutputSettings());
    }
    void SetOutputRefreshRate(double) override {}
    void SetProgramChangeChannel(int value) override { channel = value; }
    void GetSkinFile(char** out) const override { *out = NewText(skin); }
    void GetInputCCSettings(Settings& settings) const override
    {
        Morvo::Audio::Plugin::CopyMIDICCSettings(midi.GetInputSettings(), settings);
    }
    void GetOutputCCSettings(Settings& settings) const override
    {
        Morvo::Audio::Plugin::CopyMIDICCSettings(midi.GetOutputSettings(), settings);
    }
    double GetOutputRefreshRate() const override { return 50; }
    int GetProgramChangeChannel() const override { return channel; }
    // Gives the same file as GetSkinFile, so the default skin here follows every change of the
    // current one.
    void GetDefaultSkinFile(char** out) const override { *out = NewText(skin); }
    void ResetInputCCSettings(Settings&) const override {}
    void ResetOutputCCSettings(Settings&) const override {}
    double GetDefaultOutputRefreshRate() const override { return 50; }
    Morvo::Core::IEventProvider* GetInputCCSettingsChangedEvent() const override { return &event; }
    Morvo::Core::IEventProvider* GetOutputCCSettingsChangedEvent() const override { return &event; }
    Morvo::Core::IEventProvider* GetOutputRefreshRateChangedEvent() const override { return &event; }

    // The menu shows -1 as "Disabled", 0 as "All Channels" and 1 to 16 as single channels. The
    // setter stores the value without checking its range.
    int channel = -1;
    int saves = 0;
    std::string skin;
    Morvo::Audio::Plugin::CMIDIController midi{2, 1};
    // One event stands for all three settings, so a notification reaches the listeners of each of
    // them. It is mutable because const getters hand out a non-const pointer to it.
    mutable Morvo::Core::CEventProvider event;
};

// Data paths whose folders the test chooses.
class ChosenDataPaths : public Morvo::Audio::Plugin::IAudioPluginDataPath
{
public:
    const char* GetModelFilePath() const override { return ""; }
    const char* GetSharedModelFilePath() const override { return ""; }
    const char* GetGlobalModelFilePath() const override { return ""; }
    // The paths point into the strings below, so assigning a string can invalidate a pointer
    // fetched earlier. Code that asks again gets the new path.
    const char* GetManualFilePath() const override { return manual.c_str(); }
    const char* GetAboutFilePath() const override { return about.c_str(); }
    const char* GetDefaultSkinFilePath() const override { return ""; }
    const char* GetFactoryPresetsPath() const override { return factoryPresets.c_str(); }
    const char* GetFactorySkinsPath() const override { return factorySkins.c_str(); }
    const char* GetLegalPath() const override { return legal.c_str(); }
    const char* GetGlobalSettingsFilePath() const override { return ""; }
    const char* GetGlobalDataPath() const override { return ""; }
    const char* GetUserDocumentsPath() const override { return ""; }
    const char* GetUserPresetsPath() const override { return userPresets.c_str(); }
    const char* GetUserSkinsPath() const override { return userSkins.c_str(); }

    std::string manual;
    std::string about;
    std::string legal;
    // Folder paths are written with a closing slash, and tests that replace them keep to that.
    std::string factoryPresets = "/data/Presets/";
    std::string factorySkins;
    std::string userPresets = "/user/Presets/";
    std::string userSkins;
};

// Starts no process and reports success. The argument list must end with a null pointer, which
// stops the loop; the arguments are copied because the array belongs to the caller. Opening a
// manual is recorded as two strings, the opener and the file.
class RecordingSpawner : public Morvo::System::IProcessSpawner
{
public:
    bool Spawn(const char* const* argv) override
    {
        std::vector<std::string>& call = calls.emplace_back();
        for (; *argv; ++argv)
            call.push_back(*argv);
        return true;
    }
    std::vector<std::vector<std::string>> calls;
};

// A menu as text: items joined by "|", "-" a separator, "[x] " a ticked
// item, "~" a disabled one, "Name>{...}" a submenu with its items.
inline std::string MenuText(ws::MenuId menu)
{
    std::string text;
    for (int i = 0; i < ws::item_count(menu); ++i)
    {
        ws::ItemInfo info;
        // The mask names what is wanted from the item: its text, type, state and submenu, which
        // are the fields read below.
        info.mask = ws::miim::string | ws::miim::type | ws::miim::state | ws::miim::submenu;
        ws::item(menu, i, info);
        if (i > 0)
            text += "|";
        // A separator is finished here, so it never gets a state mark or a label.
        if (info.type & ws::mft::separator)
        {
            text += "-";
            continue;
        }
        // The disabled mark is written before the tick, so an item that is both reads "~[x] Use
        // Global Skin". Expected texts depend on this order.
        if (info.state & (ws::mfs::grayed | ws::mfs::disabled))
            text += "~";
        if (info.state & ws::mfs::checked)
            text += "[x] ";
        text += ws::test::shown_text(info.text);
        // Submenus are written by the same function, to any depth; one without items reads
        // "Name>{}".
        if (info.submenu)
            text += ">{" + MenuText(info.submenu) + "}";
    }
    return text;
}

// Keeps every pop-up menu as it was shown, then lets the session's
// scripted responder answer every request.
class MenuRecorder : public ws::Responder
{
public:
    // Installs itself in front of the given responder and does not own it. The destructor puts
    // that responder back, so it must still exist then.
    explicit MenuRecorder(ws::test::ScriptedResponder& next) : m_next(next) { ws::set_responder(this); }
    ~MenuRecorder() override { ws::set_responder(&m_next); }
    // A copy would put the old responder back when it died, while the first recorder was still in
    // use.
    MenuRecorder(const MenuRecorder&) = delete;
    MenuRecorder& operator=(const MenuRecorder&) = delete;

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
        // The text is taken before the request is passed on, so it shows the menu as it was
        // offered, before the chosen command changes any state.
        menus.push_back(MenuText(request.menu));
        return m_next.popup_menu(request);
    }
    std::optional<int> drop_list(const ws::ListRequest& request) override
    {
        return m_next.drop_list(request);
    }
    bool on_modal_idle(const ws::ModalView& view, ws::Actions& actions) override
    {
        return m_next.on_modal_idle(view, actions);
    }

    std::vector<std::string> menus;

private:
    ws::test::ScriptedResponder& m_next;
};

// A skin whose right click opens the editor's main menu.
constexpr const char* kMenuSkin =
    "<SKIN right_click_action=\"OpenMenu\"><PARAM id=\"p\" max=\"1\" persistent=\"true\"/></SKIN>";

// An editor attached to scripted presets, global settings and a state,
// open with a skin of one parameter, its pop-ups recorded.
struct CommandsFixture : testing::Test
{
    CommandsFixture()
    {
        host = ws::test::make_host_window(ws::Rect{0, 0, 300, 200});
        // The connections hold plain pointers to members of this fixture. A test may set one to
        // null or to another object, but must call SetPlugin again for the editor to be given the
        // change.
        connections.historyManager = &history;
        connections.presetsManager = &presets;
        connections.dataPaths = &paths;
        connections.defaultSettings = &settings;
        connections.pluginState = &state;
        editor = std::make_unique<CAudioPluginSkinGUI>();
        // The global skin, which attaching makes the editor's.
        settings.skin = skins.Write("a.skml", kMenuSkin);
        // Set before any command can run, so that web and file commands end up in the recorded
        // list.
        editor->SetProcessSpawner(&spawner);
    }
    // The editor goes first, while the fakes it points to, the recorder and the session still
    // exist.
    ~CommandsFixture() override { editor.reset(); }

    // Attaches and opens; the undo snapshot of the opening is counted.
    void Open()
    {
        editor->SetPlugin(&connections);
        // A failed assertion leaves only this function, not the test that called it.
        ASSERT_TRUE(editor->Open(host));
        session.pump();
        // Cleared last, after the pump, so a test counts only the snapshots of its own commands.
        history.saves = 0;
    }
    void Run(const char* label)
    {
        // Finds the action by its bare label, without the submenu it sits in. It runs whether or
        // not it is enabled. Answers to dialogs and pop-ups must be queued before this call, and
        // the pump lets posted work finish before the test looks at results.
        Morvo::DataModel::IConstAction* action = editor->FindAction(label);
        ASSERT_NE(action, nullptr) << label;
        action->Execute();
        session.pump();
    }
    ws::test::ScriptedResponder& Responder() { return session.responder(); }

    // Declared before the recorder, which takes a reference to its responder. Members are
    // destroyed in reverse order, so the recorder is gone before the session.
    ws::test::Session session;
    MenuRecorder recorder{session.responder()};
    SkinFolder skins;
    ws::WindowId host = nullptr;
    CountingHistory history;
    TreePresets presets;
    ChosenDataPaths paths;
    MemoryGlobalSettings settings;
    Morvo::Serialization::CMemDataObject state;
    FiringModel model;
    RecordingSpawner spawner;
    CGUIConnections connections;
    std::unique_ptr<CAudioPluginSkinGUI> editor;
};

} // namespace EditorTest
