/*
 * Checks copying and pasting of skin objects through the system clipboard. The copy action stores
 * an object under a format name built from its data type and an optional application name, and the
 * paste action accepts only a matching format. Paste also polls the clipboard with a timer to keep
 * an "enabled" parameter up to date, and it needs the parameter alive in order to connect.
 */
#include "ActionsTestSupport.h"

#include "elements/actions/CObjectClipboardActions.h"

#include "core/serialization/ClipboardFormatName.h"
#include "core/system/CClipboard.h"
#include "core/system/IClipboard.h"
#include "math/functions/CConstantFunction.h"

namespace ActionsTest
{
namespace
{

using namespace Morvo::AppEngine;

// The type under which a copied curve is expected; HasFormat combines it with the application
// name.
constexpr const char* kCurveClipboardType =
    "{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}";

struct ObjectClipboardActionsTest : ActionsFixture
{
    Morvo::System::IClipboard& Clipboard() { return *Morvo::System::GetClipboard(); }
    // Builds the format name from the type and the application name; null stands for no
    // application.
    bool HasFormat(const char* dataType, const char* application)
    {
        Morvo::Core::CCharString name;
        Morvo::Serialization::MakeClipboardFormatName(dataType, application, name);
        return Clipboard().IsFormatAvailable(name);
    }

    CObjectCopyActionFactory copyFactory;
    CObjectPasteActionFactory pasteFactory;
};

TEST_F(ObjectClipboardActionsTest, ACurveGoesThroughTheClipboardUnderItsType)
{
    // A constant of 0.25 can be recognised at any point, so reading c2 at 0.5 is enough to prove
    // the transfer.
    Curve("c")->SetValue(Morvo::Math::CConstantFunction(0.25));
    auto copy = Make(copyFactory, {{"object_id", "c"}, {"applicative_type", "Vx"}});
    copy->Execute();
    EXPECT_TRUE(HasFormat(kCurveClipboardType, "Vx"));

    auto paste = Make(pasteFactory, {{"object_id", "c2"}, {"applicative_type", "Vx"}});
    paste->Execute();
    EXPECT_DOUBLE_EQ(Curve("c2")->GetValue().Evaluate(0.5), 0.25);
    EXPECT_EQ(Param("alive")->GetValue(), 1.0);
}

TEST_F(ObjectClipboardActionsTest, PastingAnotherApplicationOrKindShowsThePasteError)
{
    auto copy = Make(copyFactory, {{"object_id", "c"}});
    copy->Execute();
    EXPECT_TRUE(HasFormat(kCurveClipboardType, nullptr)) << "no application name";
    // The clipboard holds a curve without an application name. The first case asks for the
    // application "Other", the second pastes into a parameter, so neither finds its format.
    for (const Attributes& attributes :
         {Attributes{{"object_id", "c2"}, {"applicative_type", "Other"}}, Attributes{{"object_id", "p"}}})
    {
        // 5 differs from the default 2, so both a reset and a stray write would show.
        Param("p")->SetValue(5.0);
        auto paste = Make(pasteFactory, attributes);
        session.responder().expect_message_box().caption("Paste Error");
        paste->Execute();
        EXPECT_EQ(session.responder().message_boxes().back().text, "Could not paste data from clipboard.");
        EXPECT_EQ(Param("p")->GetValue(), 5.0);
        EXPECT_EQ(Param("alive")->GetValue(), 1.0);
    }
}

TEST_F(ObjectClipboardActionsTest, TheEnabledStateFollowsTheClipboardWhenItChanges)
{
    // The id "paste" ties the action to the parameter paste.enabled, and connecting starts exactly
    // one timer.
    auto paste = Make(pasteFactory, {{"object_id", "c2"}, {"id", "paste"}});
    ICaptureParam* enabled = Param("paste.enabled");
    ASSERT_EQ(skin.timers.timers.size(), 1u);
    EXPECT_EQ(skin.timers.timers.begin()->second, CObjectPasteAction::kPollPeriodMs);
    EXPECT_EQ(enabled->GetValue(), 0.0);

    // Unchanged clipboard: a value set meanwhile is not overwritten.
    enabled->SetValue(1.0);
    skin.timers.TickAll();
    EXPECT_EQ(enabled->GetValue(), 1.0);

    auto copy = Make(copyFactory, {{"object_id", "c"}});
    // The step above left the value at 1, so it is set back to 0; the 1 seen later can then only
    // come from the tick.
    enabled->SetValue(0.0);
    copy->Execute();
    // The tick has to write the value while a capture is already open, and must not end that
    // capture.
    enabled->BeginCapture();
    skin.timers.TickAll();
    EXPECT_EQ(enabled->GetValue(), 1.0);
    EXPECT_TRUE(enabled->IsCapturing()) << "the user's capture stays open";
    enabled->EndCapture();

    // Disconnect must remove the timer, or ticks would go on reaching an unbound action.
    paste->Disconnect();
    EXPECT_TRUE(skin.timers.timers.empty());
}

TEST_F(ObjectClipboardActionsTest, OnlyPasteNeedsAlive)
{
    ElementsTest::SkinHarness other;
    // Only q is exposed and nothing else is declared, so this model offers no alive parameter.
    other.data.GetSkinModel().GetReferencedObjects()->AddExposedPath("q");
    ASSERT_TRUE(other.Parse("<SKIN><PARAM id=\"q\"/></SKIN>"));
    TestModelConnect otherConnect(other.data.GetSkinModel().GetObjects(), &other.timers);
    Morvo::Containers::CNamedAttributes map;
    map.SetValue("object_id", "q");
    std::unique_ptr<ICustomAction> copy(copyFactory.Create(map));
    std::unique_ptr<ICustomAction> paste(pasteFactory.Create(map));
    // These actions are made without Make, so the log has to be attached by hand before Connect.
    // Both share one log, so the count of 2 covers the two together.
    copy->SetMessageLog(&actionLog);
    paste->SetMessageLog(&actionLog);
    EXPECT_TRUE(copy->Connect(otherConnect));
    EXPECT_FALSE(paste->Connect(otherConnect));
    EXPECT_EQ(Logged(0).size(), 2u);
}

} // namespace
} // namespace ActionsTest
