/*
 * Drives the plug-in editor through opening, closing, skin loading, state restore, presets and
 * undo, with a host window, fakes and counters from the fixture. Much of the editor's work is
 * queued for the GUI thread and runs when the session is pumped or its time advanced, so many
 * tests check once before the pump and once after it. A gesture counts when its parameter is
 * registered as a capture source and lies between BeginCapture and EndCapture. Local listeners are
 * removed before the test leaves their scope, because the editor outlives them.
 */
#include "EditorTestSupport.h"

#include "core/serialization/CMemDataObject.h"

#include "ws/codes.h"
#include "ws/window.h"

#include <thread>

namespace EditorTest
{

namespace
{

using CAudioPluginSkinGUITest = EditorFixture;

TEST_F(CAudioPluginSkinGUITest, OpenMovesAnOpenEditorAndReloadsOnlyAfterClose)
{
    const ws::WindowId other = ws::test::make_host_window(ws::Rect{0, 0, 300, 200}, "other");
    editor->SetPlugin(&connections);
    // A null parent is refused, and no window may be left behind by the failed attempt.
    EXPECT_FALSE(editor->Open(nullptr));
    EXPECT_EQ(editor->GetWindowHandle(), nullptr);

    ASSERT_TRUE(editor->Open(host));
    const auto isolation = static_cast<ws::WindowId>(editor->GetWindowHandle());
    EXPECT_EQ(ws::parent(isolation), host);
    ASSERT_TRUE(editor->Open(other));
    // The second Open keeps the window and gives it a new parent, so the skin is not read again
    // and the load count stays at 1.
    EXPECT_EQ(editor->GetWindowHandle(), isolation);
    EXPECT_EQ(ws::parent(isolation), other);
    EXPECT_EQ(loads, 1);

    editor->Close();
    EXPECT_EQ(editor->GetWindowHandle(), nullptr);
    ASSERT_TRUE(editor->Open(host));
    EXPECT_EQ(loads, 2);
    // Open succeeded three times, but the history was updated twice, in step with the two loads
    // and not with the move between parents.
    EXPECT_EQ(history.updates, 2);
}

TEST_F(CAudioPluginSkinGUITest, ASkinThatDoesNotLoadLeavesTheEditorOpenWithoutASkin)
{
    // Without global settings the fallbacks have nothing else to try.
    session.responder().expect_message_box().caption("SKML Loading Error").answer(ws::answer::ok);
    // The answers must be queued before Open, which raises the dialogs while it runs. They form
    // two rounds of a loading error followed by a general error, with a cancelled file dialog
    // between them.
    session.responder().expect_message_box().caption("Error").answer(ws::answer::ok);
    session.responder().expect_file_open().cancel();
    session.responder().expect_message_box().caption("SKML Loading Error").answer(ws::answer::ok);
    session.responder().expect_message_box().caption("Error").answer(ws::answer::ok);
    editor->SetSkinFilePath(skins.Write("broken.skml", "<SKIN><PARAM").c_str());
    EXPECT_TRUE(editor->Open(host));
    // The window survives the failed load. What is missing is the skin widget, and the load
    // counter does not count the attempt.
    EXPECT_NE(editor->GetWindowHandle(), nullptr);
    EXPECT_FALSE(editor->GetSkinWidget().IsCreated());
    EXPECT_EQ(loads, 0);
}

TEST_F(CAudioPluginSkinGUITest, HistoryOptionsAndPresetFolderDecideTheActions)
{
    struct Case
    {
        bool history;
        bool canSave;
        const char* preset;
        bool save;
    };
    // Save needs both the option and a preset in the user folder. Row 4 has the folder without the
    // option, row 2 the option without the folder, and the last row has no preset at all. The
    // history column affects Undo and Redo alone.
    const Case cases[] = {
        {true, true, "/user/Presets/mine.preset", true},
        {true, true, "/data/Presets/factory.preset", false},
        {false, true, "/user/Presets/mine.preset", true},
        {true, false, "/user/Presets/mine.preset", false},
        {false, false, "/data/Presets/factory.preset", false},
        {true, true, "", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.history << c.canSave << c.preset);
        connections.historyManager = c.history ? &history : nullptr;
        connections.options.saveState = c.canSave;
        presets.path = c.preset;
        // Attached again for each row after the fakes were changed, so that one editor goes
        // through all combinations, including losing and regaining its history.
        editor->SetPlugin(&connections);
        EXPECT_EQ(editor->FindAction("Undo") != nullptr, c.history);
        EXPECT_EQ(editor->FindAction("Redo") != nullptr, c.history);
        EXPECT_EQ(editor->FindAction("Save")->IsEnabled(), c.save);
        EXPECT_EQ(editor->FindAction("Save As...")->IsEnabled(), c.canSave);
        EXPECT_EQ(editor->FindAction("Save As User Default")->IsEnabled(), c.canSave);
        // A prefix test: rfind from position 0 can match only at the start. The saveable path
        // depends on the folder and not on the save option, so row 4 still returns its path
        // although Save is disabled.
        const bool userPreset = std::string(c.preset).rfind("/user/", 0) == 0;
        EXPECT_STREQ(editor->GetSaveablePresetPath(), userPreset ? c.preset : "");
    }
    editor->SetPlugin(nullptr);
    EXPECT_EQ(editor->FindAction("Undo"), nullptr);
}

TEST_F(CAudioPluginSkinGUITest, EveryLabelNamesOneAction)
{
    // Undo and Redo are left out because they exist only while a history manager is connected.
    const char* const labels[] = {"Presets",
                                  "Load...",
                                  "Save",
                                  "Save As...",
                                  "Copy",
                                  "Paste",
                                  "Save As User Default",
                                  "Clear User Default",
                                  "Next Preset",
                                  "Previous Preset",
                                  "User Manual",
                                  "Check for Updates",
                                  "Legal Information",
                                  "About"};
    for (const char* label : labels)
        EXPECT_NE(editor->FindAction(label), nullptr) << label;
}

TEST_F(CAudioPluginSkinGUITest, ABurstOfSkinSizesGivesOneResize)
{
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));
    // Drains what opening has queued, so that the counter added next sees nothing but the burst.
    session.pump();
    int resizes = 0;
    EditorTestCommand count([&] { ++resizes; });
    editor->GetSizeChangedEvent()->AddListener(count);
    for (int i = 1; i <= 10; ++i)
        editor->GetSkinWidget().SetSize(Morvo::Core::C2DSize(100 + i, 50 + i));
    EXPECT_EQ(resizes, 0);
    session.pump();
    EXPECT_EQ(resizes, 1);
    // The last size of the burst wins: i = 10 gives 100 + 10 by 50 + 10. The nine sizes before it
    // never reach the isolation widget as events of their own.
    EXPECT_EQ(editor->GetIsolationWidget().GetSize(), Morvo::Core::C2DSize(110, 60));
    editor->GetSizeChangedEvent()->RemoveListener(&count);
}

TEST_F(CAudioPluginSkinGUITest, AStateReadOffTheGUIThreadIsAppliedThereReloadFirst)
{
    const std::string other = skins.Write("b.skml", kEditorSkin);
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));
    Param("p")->SetValue(0.7);
    Morvo::Serialization::CMemDataObject state;
    ASSERT_TRUE(editor->SerializeTo(state));
    // The saved state is edited to name the second skin file, so applying it forces a reload. The
    // parameter is then moved away from 0.7 to make its restoration visible.
    state.WriteBool("useDefault", false);
    state.WriteString("skinFile", other.c_str());
    Param("p")->SetValue(0.2);

    std::string trace;
    EditorTestCommand traceLoads(
        [&]
        {
            // The event does not say in which direction the loaded state changed, so the handler
            // asks and records only finished loads.
            if (editor->GetSkinWidget().IsLoaded())
                trace += std::string("load ") + editor->GetSkinWidget().GetSkinFile() + ";";
        });
    editor->GetSkinWidget().GetLoadedChangedEvent().AddListener(traceLoads);
    // After the join the call has returned completely, yet the trace is empty and the value is
    // still 0.2, so the other thread has queued the state and applied none of it.
    std::thread([&] { editor->DeSerializeFrom(state); }).join();
    EXPECT_EQ(trace, "");
    EXPECT_DOUBLE_EQ(Param("p")->GetValue(), 0.2);

    session.pump();
    EXPECT_EQ(trace, "load " + other + ";");
    ASSERT_NE(Param("p"), nullptr);
    // The parameter is looked up again by id, since the reload has put a new skin in place.
    // Finding 0.7 there means the values were applied after the load and not lost to it.
    EXPECT_DOUBLE_EQ(Param("p")->GetValue(), 0.7);
    editor->GetSkinWidget().GetLoadedChangedEvent().RemoveListener(&traceLoads);
}

TEST_F(CAudioPluginSkinGUITest, AStateReadWhileClosedIsReadAtOnce)
{
    Morvo::Serialization::CMemDataObject state;
    state.WriteInt("version", 1);
    state.WriteBool("useDefault", false);
    state.WriteString("skinFile", "/elsewhere/skin.xml");
    state.WriteBool("changedSincePresetLoaded", true);
    // With no window open there is no skin to rebuild, so the values are in place as soon as the
    // thread has ended, and no pump is needed. The path is stored as written without being loaded.
    std::thread([&] { editor->DeSerializeFrom(state); }).join();
    EXPECT_STREQ(editor->GetSkinFilePath(), "/elsewhere/skin.xml");
    EXPECT_FALSE(editor->IsUsingDefaultSkin());
    EXPECT_TRUE(editor->IsChangedSincePresetLoaded());
}

TEST_F(CAudioPluginSkinGUITest, MissingOrMistypedStateItemsKeepTheirValues)
{
    Morvo::Serialization::CMemDataObject state;
    // Each item has the wrong type: a string for a flag, an integer for a flag and an integer for
    // a path. None is converted, so the 1 does not become true, and reading still reports success.
    state.WriteString("useDefault", "no");
    state.WriteInt("changedSincePresetLoaded", 1);
    state.WriteInt("skinFile", 3);
    EXPECT_TRUE(editor->DeSerializeFrom(state));
    EXPECT_TRUE(editor->IsUsingDefaultSkin());
    EXPECT_STREQ(editor->GetSkinFilePath(), skinPath.c_str());
    EXPECT_FALSE(editor->IsChangedSincePresetLoaded());
}

TEST_F(CAudioPluginSkinGUITest, ARelayedChangeMarksThePresetOnlyDuringAGesture)
{
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));
    session.pump();
    int stateChanges = 0;
    EditorTestCommand count([&] { ++stateChanges; });
    editor->GetStateChangedEvent()->AddListener(count);

    // Sent outside a gesture: listeners hear of the change, but the preset is not marked, because
    // a change the user did not make by hand should not count as an edit.
    model.stateChanged.Notify();
    session.pump();
    EXPECT_EQ(stateChanges, 1);
    EXPECT_FALSE(editor->IsChangedSincePresetLoaded());

    Morvo::DataModel::ICaptureParam* p = Param("p");
    // Without this registration the skin UI would not know that the parameter's capture is a
    // gesture.
    editor->GetSkinWidget().GetSkinUI().AddCaptureSource(p);
    p->BeginCapture();
    model.stateChanged.Notify();
    // Pumped while the capture is still open, because the relayed change is delivered here and the
    // gesture has to be in progress at that moment.
    session.pump();
    EXPECT_EQ(stateChanges, 2);
    EXPECT_TRUE(editor->IsChangedSincePresetLoaded());
    p->EndCapture();
    editor->GetSkinWidget().GetSkinUI().RemoveCaptureSource(p);
    editor->GetStateChangedEvent()->RemoveListener(&count);
}

TEST_F(CAudioPluginSkinGUITest, AFlaggedChangeWaitsForTheGestureThenSavesAStep)
{
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));
    Morvo::DataModel::ICaptureParam* p = Param("p");
    editor->GetSkinWidget().GetSkinUI().AddCaptureSource(p);

    p->BeginCapture();
    // Unlike the relayed change above, this one is held back while the gesture lasts. EndCapture
    // then saves a single step and marks the preset directly, without a pump.
    model.flaggedChanged.Notify();
    EXPECT_EQ(history.saves, 0);
    EXPECT_FALSE(editor->IsChangedSincePresetLoaded());
    p->EndCapture();
    EXPECT_EQ(history.saves, 1);
    EXPECT_TRUE(editor->IsChangedSincePresetLoaded());

    // While the history is restoring, a change comes from the undo itself. Saving it would add a
    // step for every undo.
    history.restoring = true;
    model.flaggedChanged.Notify();
    EXPECT_EQ(history.saves, 1);
    editor->GetSkinWidget().GetSkinUI().RemoveCaptureSource(p);
}

TEST_F(CAudioPluginSkinGUITest, QueuedWorkOutlivingTheEditorRunsNothing)
{
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));
    session.pump();
    // From here to the About action, four kinds of work are started and left unpumped: a resize,
    // an undo snapshot, a state from another thread and a menu action.
    editor->GetSkinWidget().SetSize(Morvo::Core::C2DSize(120, 80));
    editor->RequestUndoSnapshot();
    Morvo::Serialization::CMemDataObject state;
    ASSERT_TRUE(editor->SerializeTo(state));
    std::thread([&] { editor->DeSerializeFrom(state); }).join();
    editor->FindAction("About")->Execute();

    // This fixture listener hangs on the skin widget, so it has to go while the widget still
    // exists. The pump after the reset then meets the leftover queue without an editor.
    editor->GetSkinWidget().GetLoadedChangedEvent().RemoveListener(&countLoads);
    editor.reset();
    session.pump();
    EXPECT_EQ(history.saves, 0);
}

TEST_F(CAudioPluginSkinGUITest, UndoRunsOnTheGUIThreadAfterTheCaller)
{
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));
    session.pump();
    Morvo::DataModel::IConstAction* undo = editor->FindAction("Undo");
    ASSERT_NE(undo, nullptr);
    EXPECT_FALSE(undo->IsEnabled());
    history.canUndo = true;
    // The action asks the history whenever it is queried, so the same pointer changes its answer
    // without any notification.
    EXPECT_TRUE(undo->IsEnabled());
    undo->Execute();
    EXPECT_EQ(history.undos, 0);
    session.pump();
    EXPECT_EQ(history.undos, 1);
}

TEST_F(CAudioPluginSkinGUITest, SkinDefinesReachTheNextLoad)
{
    editor->SetSkinFilePath(
        skins
            .Write("defined.skml",
                   "<SKIN><PARAM id=\"p\" max=\"1\" default=\"$HALF$\" persistent=\"true\"/></SKIN>")
            .c_str());
    // Defined before Open because the placeholder is replaced while the skin is read: the default
    // written as $HALF$ becomes 0.5.
    EXPECT_TRUE(editor->SetSkinDefine("HALF", "0.5"));
    ASSERT_TRUE(editor->Open(host));
    EXPECT_EQ(loads, 1);
    ASSERT_NE(Param("p"), nullptr);
    EXPECT_DOUBLE_EQ(Param("p")->GetValue(), 0.5);
}

TEST_F(CAudioPluginSkinGUITest, ThePresetNameFollowsThePresetsManager)
{
    int renames = 0;
    EditorTestCommand count([&] { ++renames; });
    editor->GetPresetNameChangedEvent()->AddListener(count);
    editor->SetPlugin(&connections);
    ASSERT_TRUE(editor->Open(host));
    EXPECT_STREQ(editor->GetCurrentPresetName(), "Init");
    presets.name = "Crunch";
    presets.changed.Notify();
    // The first count is there when Notify returns. The second arrives only as session time
    // advances, and by then the new name can be read.
    EXPECT_EQ(renames, 1);
    session.advance(60);
    EXPECT_STREQ(editor->GetCurrentPresetName(), "Crunch");
    EXPECT_EQ(renames, 2);
    editor->GetPresetNameChangedEvent()->RemoveListener(&count);
}

} // namespace

} // namespace EditorTest
