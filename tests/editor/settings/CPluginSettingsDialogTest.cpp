/*
 * Drives CPluginSettingsDialog directly, with no editor around it, over fake parameters and
 * settings. The number of MIDI settings on each side decides which pages exist, so the cases vary
 * the counts given to Open, which builds the dialog on a host window and hands it back hidden.
 * Tabs, panes and rectangles are then read from that hidden window, and a saved tab is restored
 * into it. The last case runs the dialog modally, closes it in four ways and reads the tab back
 * from the object once its window is gone.
 */
#include "SettingsTestSupport.h"

#include "editor/settings/CPluginSettingsDialog.h"

#include "core/serialization/CMemDataObject.h"
#include "datamodel/binding/CCaptureText.h"
#include "gui/widgets/CWidgetAdapter.h"

#include <gtest/gtest.h>

#include <string>

namespace SettingsTest
{
namespace
{

using Morvo::Audio::Plugin::CPluginSettingsDialog;

// Members are destroyed in reverse order, so the dialog, declared last, goes before the flags,
// views and settings it was given, and the session goes after them. The host is made in the
// constructor body because the session must exist first.
struct DialogTest : testing::Test
{
    DialogTest() { host = ws::test::make_host_window(ws::Rect{0, 0, 1000, 800}); }

    // Only the settings are resized; the parameter fakes keep two inputs and one output. Open(2,
    // 0) therefore still has an output parameter but gets no output page. Creation is checked with
    // EXPECT because an ASSERT cannot be used in a function that returns a value.
    CPluginSettingsDialog& Open(int inputs, int outputs)
    {
        inputSettings.items.resize(size_t(inputs));
        outputSettings.items.resize(size_t(outputs));
        dialog = std::make_unique<CPluginSettingsDialog>(&message, path, inputView, inputSettings, outputView,
                                                         outputSettings, nullptr, &useGlobalSkin,
                                                         &inputGlobal, &outputGlobal);
        dialog->SetVisible(false);
        EXPECT_TRUE(dialog->Create(Morvo::GUI::LookupOrCreateWidget(host)));
        dialog->SetTitle("Settings");
        return *dialog;
    }
    int TabCount() const
    {
        return int(ws::send(dialog->GetTabs().GetHandle(), ws::tcm::get_item_count, 0, 0).value);
    }

    ws::test::Session session;
    ws::WindowId host{};
    PluginTests::ManualMIDICCMessage message;
    Morvo::DataModel::CCaptureText path{"/skins/a.xml"};
    FakeParams inputs{2};
    FakeParams outputs{1};
    ConstParams inputView{inputs};
    ConstParams outputView{outputs};
    FakeSettings inputSettings{2};
    FakeSettings outputSettings{1};
    CPluginSettingsDialog::Flag useGlobalSkin{false};
    CPluginSettingsDialog::Flag inputGlobal{false};
    CPluginSettingsDialog::Flag outputGlobal{false};
    std::unique_ptr<CPluginSettingsDialog> dialog;
};

TEST_F(DialogTest, PagesAreLeftOutWithoutSettingsAndPlacedInTheTabs)
{
    Open(2, 0);
    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(dialog->GetTabs().GetCurSel(), 0);
    EXPECT_TRUE(dialog->GetGeneralPane().IsCreated());
    EXPECT_FALSE(dialog->GetInputPane().IsCreated()); // built when first shown
    const ws::Rect tabs = ws::window_rect(dialog->GetTabs().GetHandle());
    EXPECT_EQ(tabs.right - tabs.left, 710);
    EXPECT_EQ(tabs.bottom - tabs.top, 540);
    // The page must fit inside the tab control: 5 + 695 = 700 of 710 across and 24 + 510 = 534 of
    // 540 down.
    const ws::Rect page = ws::window_rect(dialog->GetGeneralPane().GetHandle());
    EXPECT_EQ(page.left - tabs.left, 5);
    EXPECT_EQ(page.top - tabs.top, 24);
    EXPECT_EQ(page.right - page.left, 695);
    EXPECT_EQ(page.bottom - page.top, 510);
    const ws::Rect ok = ws::window_rect(dialog->GetOkButton().GetHandle());
    const ws::Rect cancel = ws::window_rect(dialog->GetCancelButton().GetHandle());
    EXPECT_LT(ok.right, cancel.left);
    EXPECT_GT(ok.top, tabs.bottom);

    dialog->SelectPage(CPluginSettingsDialog::kOutputPage); // absent: stays
    EXPECT_EQ(dialog->GetTabs().GetCurSel(), 0);
    dialog->SelectPage(CPluginSettingsDialog::kInputPage);
    EXPECT_EQ(dialog->GetTabs().GetCurSel(), 1);
    EXPECT_TRUE(dialog->GetInputPane().IsCreated());
}

TEST_F(DialogTest, AnOutputOnlyPluginFindsItsOutputPage)
{
    Open(0, 1);
    EXPECT_EQ(TabCount(), 2);
    // Page constants are not tab indexes: with no input page the output page moves up to tab 1,
    // while with both sides present it is tab 2.
    dialog->SelectPage(CPluginSettingsDialog::kOutputPage);
    EXPECT_EQ(dialog->GetTabs().GetCurSel(), 1);
    EXPECT_TRUE(dialog->GetOutputPane().IsCreated());
    EXPECT_FALSE(dialog->GetInputPane().IsCreated());
}

TEST_F(DialogTest, SavedTabIsReadOnlyWhenWholeAndAnAbsentTabKeepsTheCurrent)
{
    struct Case
    {
        const char* name;
        bool hasVersion;
        int version;
        bool hasTab;
        int tab;
        // The expected result of DeSerializeFrom, which is separate from the tab shown: 99 and -5
        // are read successfully yet leave tab 0 selected, while a missing key fails the read. The
        // version must be present, but 7 is accepted as well as 0.
        bool read;
        int shown;
    };
    const Case cases[] = {
        {"Output", true, 0, true, 2, true, 2},       {"Other version", true, 7, true, 1, true, 1},
        {"Too far", true, 0, true, 99, true, 0},     {"Negative", true, 0, true, -5, true, 0},
        {"No version", false, 0, true, 1, false, 0}, {"No tab", true, 0, false, 0, false, 0},
    };
    for (const Case& c : cases)
    {
        // A new dialog starts on tab 0, so an expected 0 means that the saved value was not
        // applied.
        Open(2, 1);
        Morvo::Serialization::CMemDataObject state;
        if (c.hasVersion)
            state.WriteInt("v", c.version);
        if (c.hasTab)
            state.WriteInt("tab", c.tab);
        EXPECT_EQ(dialog->DeSerializeFrom(state), c.read) << c.name;
        EXPECT_EQ(dialog->GetTabs().GetCurSel(), c.shown) << c.name;
        // Open resizes the settings before it replaces the pointer, so the old dialog has to go
        // first.
        dialog.reset();
    }

    // Without output settings only tabs 0 and 1 exist, so the 2 that was valid in the first case
    // now finds no tab.
    Open(2, 0);
    Morvo::Serialization::CMemDataObject state;
    state.WriteInt("v", 0);
    state.WriteInt("tab", 2); // the output page of an earlier plug-in
    dialog->DeSerializeFrom(state);
    EXPECT_EQ(dialog->GetTabs().GetCurSel(), 0);
}

TEST_F(DialogTest, OnlyOkAcceptsAndTheTabIsKeptAfterTheWindowWent)
{
    struct Close
    {
        const char* name;
        std::function<void(ws::test::ScriptedResponder::Expectation&)> act;
        bool accepted;
    };
    const Close closes[] = {
        {"Ok", [](auto& e) { e.click_text("Ok"); }, true},
        {"Cancel", [](auto& e) { e.click_text("Cancel"); }, false},
        {"Escape", [](auto& e) { e.key(ws::key::escape); }, false},
        {"Close box", [](auto& e) { e.close(); }, false},
    };
    for (const Close& c : closes)
    {
        Open(2, 1);
        // Any tab but the initial 0 will do, so that the 2 read back below cannot be a mere
        // default.
        dialog->SelectTab(2);
        dialog->SetVisible(true);
        // Scripted before DoModal, which does not return until the dialog has closed. The title is
        // the one set in Open.
        c.act(session.responder().expect_dialog("Settings"));
        EXPECT_EQ(dialog->DoModal(), c.accepted) << c.name;
        EXPECT_FALSE(dialog->IsCreated()) << c.name;
        Morvo::Serialization::CMemDataObject state;
        EXPECT_TRUE(dialog->SerializeTo(state));
        // Starting at -1 keeps a read that stores nothing from passing as version 0 or tab 2.
        int version = -1;
        int tab = -1;
        EXPECT_TRUE(state.ReadInt("v", version));
        EXPECT_TRUE(state.ReadInt("tab", tab));
        EXPECT_EQ(version, 0);
        EXPECT_EQ(tab, 2) << c.name;
        dialog.reset();
    }
}

} // namespace
} // namespace SettingsTest
