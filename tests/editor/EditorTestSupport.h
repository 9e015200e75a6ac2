#pragma once

#include "../plugin/settings/FixedDataPaths.h"
#include "../support/TempFolder.h"

#include "editor/CAudioPluginSkinGUI.h"

#include "core/containers/Folder.h"
#include "core/events/CEventProvider.h"
#include "core/serialization/CMemDataObject.h"
#include "core/serialization/IHistoryManager.h"
#include "datamodel/CaptureInterfaces.h"
#include "plugin/object/IAudioPluginModel.h"
#include "plugin/presets/IPresetsManager.h"
#include "plugin/settings/IAudioPluginDataPath.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"

#include "ws/test.h"

#include <gtest/gtest.h>

#include <cassert>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace EditorTest
{

using Morvo::Audio::Plugin::CAudioPluginSkinGUI;
using Morvo::Audio::Plugin::CGUIConnections;

// Allocates size + 1 characters and copies the terminator along with the text. The receiver owns
// the result and must release it with delete[].
inline char* NewText(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// A command running a function.
class EditorTestCommand : public Morvo::Core::ICommand
{
public:
    explicit EditorTestCommand(std::function<void()> work) : m_work(std::move(work)) {}
    // The function must not be empty, as calling an empty std::function throws. Whatever it
    // captures by reference has to outlive the command.
    void Execute() override { m_work(); }

private:
    std::function<void()> m_work;
};

// Counts what the editor asks of the undo history.
class CountingHistory : public Morvo::Serialization::IHistoryManager
{
public:
    bool CanRedo() const override { return false; }
    // Answers from a field that the test sets; Undo does not change it.
    bool CanUndo() const override { return canUndo; }
    void Redo() override {}
    void Undo() override { ++undos; }
    // Counts the call and stores nothing, so a test can tell how many undo steps an action made.
    // Updates are counted apart from saves.
    void SaveState() override { ++saves; }
    void UpdateState() override { ++updates; }
    void Clear() override {}
    // Lets a test put the editor in the middle of a restore without a real undo.
    bool IsRestoring() const override { return restoring; }
    Morvo::Core::IEventProvider* GetCanRedoChangedEvent() override { return &canRedoChanged; }
    Morvo::Core::IEventProvider* GetCanUndoChangedEvent() override { return &canUndoChanged; }

    int saves = 0;
    int updates = 0;
    int undos = 0;
    bool canUndo = false;
    bool restoring = false;
    Morvo::Core::CEventProvider canRedoChanged;
    Morvo::Core::CEventProvider canUndoChanged;
};

// A presets manager whose current preset path and name the test sets.
class ScriptedPresets : public Morvo::Audio::Plugin::IPresetsManager
{
public:
    // The user presets getter returns this same empty list, and both folder getters share one
    // folder.
    Presets& GetPresets() override { return m_none; }
    const FolderView& GetPresetsFolder() const override { return m_folder; }
    Presets& GetUserPresets() override { return m_none; }
    const FolderView& GetUserPresetsFolder() const override { return m_folder; }
    void RefreshPresets() override {}
    // Each call allocates a new copy, which the caller must release with delete[].
    char* GetCurrentPresetName() const override { return NewText(name); }
    char* GetCurrentPresetFilePath() const override { return NewText(path); }
    void PreviousPreset() override {}
    void NextPreset() override {}
    Morvo::Core::IEventProvider* GetEventProvider() override { return &changed; }
    // This and the other load and save calls report success without doing anything, and they do
    // not fire the changed event; a test fires it itself.
    bool SavePreset(const char*) override { return true; }
    bool LoadPreset(const char*) override { return true; }
    bool SaveAsDefault() override { return true; }
    bool LoadDefault() override { return true; }
    void DeleteDefault() override {}

    std::string name = "Init";
    std::string path;
    Morvo::Core::CEventProvider changed;

private:
    class NoPresets : public Presets
    {
    public:
        int GetCount() const override { return 0; }
        // With a count of 0 no index is valid, so a call here is a mistake and ends the process at
        // once. There is also no preset a reference could be bound to.
        const Morvo::Audio::Plugin::IPreset& Get(int) const override { std::abort(); }
        Morvo::Audio::Plugin::IPreset& Get(int) override { std::abort(); }
    };
    NoPresets m_none;
    Morvo::Containers::Folder<int, int> m_folder;
};

using FixedDataPaths = PluginTests::FixedDataPaths;

// A plug-in model whose two events the test fires.
class FiringModel : public Morvo::Audio::Plugin::IAudioPluginModel
{
public:
    Morvo::Serialization::ISerializable& GetState() override { return state; }
    Morvo::Core::IEventProvider* GetStateChangedEvent() override { return &stateChanged; }
    Morvo::Core::IEventProvider* GetFlaggedStateChangedEvent() override { return &flaggedChanged; }
    // All three skin model getters return null, so the editor must work with a plug-in that offers
    // no model of its own.
    Morvo::AppEngine::ISkinModel* GetModel() override { return nullptr; }
    Morvo::AppEngine::ISkinModel* GetSharedModel() override { return nullptr; }
    Morvo::AppEngine::ISkinModel* GetGlobalModel() override { return nullptr; }
    void SetConnections(Morvo::Audio::Plugin::IPluginGUIConnections*) override {}

    // An in-memory record stands for the plug-in's state, so a test can fill or read it directly.
    Morvo::Serialization::CMemDataObject state;
    Morvo::Core::CEventProvider stateChanged;
    Morvo::Core::CEventProvider flaggedChanged;
};

// A fresh folder for skin files, removed afterwards.
struct SkinFolder : TestSupport::TempFolder
{
    SkinFolder() : TestSupport::TempFolder("morvo-editor") {}
};

// A skin with one persistent parameter "p".
constexpr const char* kEditorSkin = "<SKIN><PARAM id=\"p\" max=\"1\" persistent=\"true\"/></SKIN>";

// An editor attached to a block with history, presets, data paths and a
// model, opening into a 300 x 200 host window with a skin of one parameter.
struct EditorFixture : testing::Test
{
    EditorFixture()
    {
        // Needs the session, which is declared first and so exists already.
        host = ws::test::make_host_window(ws::Rect{0, 0, 300, 200});
        skinPath = skins.Write("a.skml", kEditorSkin);
        // The record holds plain pointers to the members below and owns none of them.
        connections.historyManager = &history;
        connections.presetsManager = &presets;
        connections.dataPaths = &paths;
        connections.pluginModel = &model;
        editor = std::make_unique<CAudioPluginSkinGUI>();
        editor->SetSkinFilePath(skinPath.c_str());
        // Registered before the first load, so that load is counted too.
        editor->GetSkinWidget().GetLoadedChangedEvent().AddListener(countLoads);
    }
    ~EditorFixture() override
    {
        // The listener is declared after the editor and would be destroyed before it, so it is
        // removed here while both exist. The check allows for a test that has already released the
        // editor.
        if (editor)
            editor->GetSkinWidget().GetLoadedChangedEvent().RemoveListener(&countLoads);
        editor.reset();
    }

    Morvo::DataModel::ICaptureParam* Param(const char* id)
    {
        // An id the skin doesn't define gives null, which tests use to check for absence. The skin
        // must be loaded before the call.
        return editor->GetSkinWidget().GetSkinUI().GetSkinModel().GetObjects().GetParam(id, false);
    }

    // Declared first and therefore destroyed last, so windows and editor go while the session is
    // still there.
    ws::test::Session session;
    SkinFolder skins;
    std::string skinPath;
    ws::WindowId host = nullptr;
    CountingHistory history;
    ScriptedPresets presets;
    FixedDataPaths paths;
    FiringModel model;
    // Declared before the editor, so the record outlives the editor that is attached to it.
    CGUIConnections connections;
    std::unique_ptr<CAudioPluginSkinGUI> editor;
    int loads = 0;
    EditorTestCommand countLoads{[this]
                                 {
                                     // The event reports a change of the loaded state, so one that
                                     // finds the skin unloaded adds 0 and loads counts the loads
                                     // alone.
                                     loads += editor->GetSkinWidget().IsLoaded() ? 1 : 0;
                                 }};
};

} // namespace EditorTest
