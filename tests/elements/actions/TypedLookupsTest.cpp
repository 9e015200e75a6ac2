/*
 * Covers the typed lookup helpers, which find a model object by identifier and return null when it
 * is missing or of another kind, and the registration of the built-in action types with the skin
 * reader. The lookups run against the fixture's model and report to its log; the last test parses
 * a skin of its own and runs an action from it.
 */
#include "ActionsTestSupport.h"

#include "elements/TypedLookups.h"

#include "datamodel/binding/IConstAction.h"
#include "skin/reader/CSkinModelFactory.h"

namespace ActionsTest
{
namespace
{

using namespace Morvo::AppEngine;

struct TypedLookupsTest : ActionsFixture
{
};

TEST_F(TypedLookupsTest, FindsEachKindByItsInterface)
{
    EXPECT_EQ(LookupWritableParam(connect, "p", &actionLog, "writable parameter"), Param("p"));
    EXPECT_EQ(LookupWritableString(connect, "s", &actionLog, "writable string"), String("s"));
    EXPECT_NE(LookupConstParam(connect, "p", &actionLog, "parameter"), nullptr);
    EXPECT_NE(LookupConstString(connect, "s", &actionLog, "string"), nullptr);
    EXPECT_EQ(actionLog.GetEntryCount(), 0);
}

// The two failures read differently in the log: "s" exists but is a string, while "nothing" does
// not exist.
TEST_F(TypedLookupsTest, FailuresLogOneLineOnlyWithALog)
{
    EXPECT_EQ(LookupWritableParam(connect, "s", &actionLog, "writable parameter"), nullptr);
    EXPECT_EQ(LookupAction(connect, "nothing", &actionLog, "action"), nullptr);
    EXPECT_EQ(Logged(0), (ElementsTest::Texts{"s: Unknown writable parameter identifier (wrong object type).",
                                              "nothing: Unknown identifier (object does not exist)."}));
    EXPECT_EQ(actionLog.GetEntryCount(), 2);

    // The same two kinds of failure with a null log still return null, and the entry count stays
    // at 2.
    EXPECT_EQ(LookupConstString(connect, "p", nullptr, "string"), nullptr);
    EXPECT_EQ(LookupConstString(connect, "nothing", nullptr, "string"), nullptr);
    EXPECT_EQ(actionLog.GetEntryCount(), 2);
}

TEST_F(TypedLookupsTest, TheHandlerRegistersTheTwelveTypes)
{
    CSkinModelFactory& reader = skin.handler->GetModelFactory();
    // A successful unregister serves as proof that the name was registered. It also removes the
    // factory, so this reader is of no use for parsing such actions afterwards.
    for (const char* name :
         {"DisplayFileOpenDialog", "DisplayFileSaveDialog", "DisplayFolderSelectDialog", "DisplayMessageBox",
          "OpenUrl", "OpenDirectory", "DisplayObjectLoadDialog", "DisplayObjectSaveDialog", "CopyObject",
          "PasteObject", "LoadObject", "SaveObject"})
        EXPECT_TRUE(reader.UnregisterCustomActionFactory(name)) << name;
}

TEST_F(TypedLookupsTest, AnActionElementOfABuiltInTypeConnectsThroughTheReader)
{
    ElementsTest::SkinHarness other;
    other.data.GetSkinModel().GetReferencedObjects()->AddExposedPath("*");
    // The action refers to parameter r by its identifier, so parsing must both create the action
    // from its type name and link it to r.
    EXPECT_TRUE(other.Parse("<SKIN><PARAM id=\"r\" min=\"-5\" max=\"5\"/>"
                            "<ACTION id=\"box\" type=\"DisplayMessageBox\" title=\"T\" button0=\"OK\""
                            " result_param_id=\"r\"/></SKIN>"));
    Morvo::DataModel::IConstAction* box = other.data.GetSkinModel().GetObjects().GetAction("box", false);
    ASSERT_NE(box, nullptr);
    // The dialog is recognised by the title from the skin text. Clicking OK, which is button0,
    // leaves 0 in r.
    session.responder().expect_dialog("T").click_text("OK");
    box->Execute();
    EXPECT_EQ(other.data.GetSkinModel().GetObjects().GetParam("r", false)->GetValue(), 0.0);
}

} // namespace
} // namespace ActionsTest
