/*
 * Checks the general settings pane in its two modes, which are chosen by the pointers given to
 * Open: a flag brings the global skin check box, a rate brings the refresh rate box, and a null
 * leaves its row out. The path text is a fixture member that the pane edits, so tests can change
 * it directly and see what the browse button makes of it. One test works on the rate binding
 * alone, without a window.
 */
#include "SettingsTestSupport.h"

#include "../../support/TempFolder.h"

#include "editor/settings/CGeneralSettingsPane.h"

#include "controls/widgets/CGUISysParamCheckBox.h"
#include "controls/widgets/CGUISysParamTextEditBox.h"
#include "datamodel/binding/CCaptureText.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/lightwidgets/CTextLightWidget.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "plugin/midi/MIDICCSettingBindings.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace SettingsTest
{
namespace
{

using Morvo::Audio::Plugin::CGeneralSettingsPane;

// Members are destroyed in reverse order, so the pane goes first, while the path, the folder and
// the session still exist.
struct GeneralPaneTest : testing::Test
{
    GeneralPaneTest() { host = ws::test::make_host_window(ws::Rect{0, 0, 800, 600}); }

    // Size is set before Create, and a pane left from an earlier call is replaced.
    CGeneralSettingsPane& Open(CGeneralSettingsPane::Flag* useGlobal, CGeneralSettingsPane::Rate* rate)
    {
        pane = std::make_unique<CGeneralSettingsPane>(path, useGlobal, rate);
        pane->SetSize(Morvo::Core::C2DSize(695, 510));
        EXPECT_TRUE(pane->Create(Morvo::GUI::LookupOrCreateWidget(host)));
        return *pane;
    }
    // Needs an open pane, since the labels are read from the children of its background. Children
    // of other kinds are skipped.
    std::vector<std::string> Labels() const
    {
        std::vector<std::string> texts;
        std::unique_ptr<Morvo::Containers::I2WaysIterator<Morvo::GUI::ILightWidget>> children(
            pane->GetBackground().GetRootWidget()->CreateChildIterator());
        for (children->First(); !children->IsDone(); children->Next())
            if (auto* label =
                    dynamic_cast<Morvo::GUI::LightWidgets::CTextLightWidget*>(children->GetCurrent()))
                texts.emplace_back(label->GetText().GetValue());
        return texts;
    }

    ws::test::Session session;
    ws::WindowId host{};
    TestSupport::TempFolder folder{"morvo-general-pane"};
    // Names a file that does not exist, which the browse test relies on for its first request.
    Morvo::DataModel::CCaptureText path{"/nowhere/skin.xml"};
    std::unique_ptr<CGeneralSettingsPane> pane;
};

TEST_F(GeneralPaneTest, CurrentPresetModeGreysThePathWhileTheGlobalSkinIsUsed)
{
    CGeneralSettingsPane::Flag useGlobal(false);
    Open(&useGlobal, nullptr);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Use global skin", "Skin file path:"}));
    EXPECT_EQ(pane->GetRefreshRateBox(), nullptr);
    ASSERT_NE(pane->GetUseGlobalSkinBox(), nullptr);
    const ws::WindowId box = pane->GetUseGlobalSkinBox()->GetHandle();
    const ws::WindowId edit = pane->GetPathBox().GetHandle();
    const ws::WindowId browse = pane->GetBrowseButton().GetHandle();
    EXPECT_EQ(ws::text(edit), "/nowhere/skin.xml");
    const ws::Rect r = ws::window_rect(edit);
    EXPECT_EQ(r.right - r.left, 500);
    EXPECT_EQ(r.bottom - r.top, 20);
    EXPECT_TRUE(ws::is_enabled(edit));
    EXPECT_TRUE(ws::is_enabled(browse));

    // The flag and the greying change together on each click: on greys the box and the button, off
    // brings them back.
    Click(session, box);
    EXPECT_TRUE(useGlobal.GetValue());
    EXPECT_FALSE(ws::is_enabled(edit));
    EXPECT_FALSE(ws::is_enabled(browse));
    Click(session, box);
    EXPECT_TRUE(ws::is_enabled(edit));
    EXPECT_TRUE(ws::is_enabled(browse));

    // Built again, the greying follows the value.
    Click(session, box);
    // The flag is on at this point. The handles taken above belong to the windows destroyed here,
    // so the checks after Create ask the pane for new ones.
    pane->Destroy();
    ASSERT_TRUE(pane->Create(Morvo::GUI::LookupOrCreateWidget(host)));
    EXPECT_FALSE(ws::is_enabled(pane->GetPathBox().GetHandle()));
    EXPECT_TRUE(IsChecked(pane->GetUseGlobalSkinBox()->GetHandle()));
}

TEST_F(GeneralPaneTest, GlobalModeShowsTheRateAsAWholeNumberInHertz)
{
    CGeneralSettingsPane::Rate rate(20.0);
    Open(nullptr, &rate);
    EXPECT_EQ(Labels(), (std::vector<std::string>{"Skin file path:", "Output data refresh rate:", "Hz"}));
    EXPECT_EQ(pane->GetUseGlobalSkinBox(), nullptr);
    ASSERT_NE(pane->GetRefreshRateBox(), nullptr);
    const ws::WindowId box = pane->GetRefreshRateBox()->GetHandle();
    // The rate is a double, but it is shown without decimals.
    EXPECT_EQ(ws::text(box), "20");
    EXPECT_EQ(ws::window_rect(box).right - ws::window_rect(box).left, 35);
    EXPECT_TRUE(ws::is_enabled(pane->GetPathBox().GetHandle()));

    struct Typed
    {
        const char* text;
        double rate;
    };
    // The rate is held between 1 and 500: 9999 ends at 500 and 0 at 1, and text that is no usable
    // number also leaves 1. Box and rate are reused, so each entry starts from what the one before
    // left.
    for (const Typed& t :
         {Typed{"60", 60.0}, Typed{"9999", 500.0}, Typed{"0", 1.0}, Typed{"nan", 1.0}, Typed{"abc", 1.0}})
    {
        TypeInto(session, box, t.text);
        EXPECT_DOUBLE_EQ(rate.GetValue(), t.rate) << t.text;
    }
}

// Writes to the binding directly, so the limits are shown to hold for code that bypasses the edit
// box, down to a negative rate and NaN.
TEST(RefreshRateBinding, HoldsTheRateToItsRangeAndRefusesNaN)
{
    CGeneralSettingsPane::Rate rate(20.0);
    const std::unique_ptr<Morvo::DataModel::ICaptureParam> binding(
        Morvo::Audio::Plugin::CreateRefreshRateBinding(&rate));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The first entry names std::pair and so fixes the element type for the bare braces after it.
    for (const auto& [written, held] : {std::pair{60.0, 60.0}, {9999.0, 500.0}, {-3.0, 1.0}, {nan, 1.0}})
    {
        binding->SetValue(written);
        EXPECT_DOUBLE_EQ(rate.GetValue(), held) << written;
    }
}

// Cancelling must leave the path alone, and choosing a file must update both the value and the
// edit box. The responses are queued one at a time, each before its own click.
TEST_F(GeneralPaneTest, BrowseStartsOnAnExistingFileAndCancelKeepsThePath)
{
    const std::string skin = folder.Write("mine.xml", "<SKIN/>");
    const std::string other = folder.Write("other.xml", "<SKIN/>");
    Open(nullptr, nullptr);

    session.responder().expect_file_open().cancel();
    Click(session, pane->GetBrowseButton().GetHandle());
    EXPECT_STREQ(path.GetValue(), "/nowhere/skin.xml");

    path.SetValue(skin.c_str());
    session.responder().expect_file_open().answer(other);
    Click(session, pane->GetBrowseButton().GetHandle());
    EXPECT_EQ(std::string(path.GetValue()), other);
    EXPECT_EQ(ws::text(pane->GetPathBox().GetHandle()), other);

    const auto requests = session.responder().file_requests();
    ASSERT_EQ(requests.size(), 2u);
    // The first path names no existing file, so the chooser starts with none; the second does
    // exist and is offered.
    EXPECT_EQ(requests[0].initial_file, "");
    EXPECT_EQ(requests[1].initial_file, skin);
    // The filter has nulls inside it, so the length is given outright; a plain C string would stop
    // after the first part. The count is 18 + 1 + 5 + 2 characters plus the literal's own
    // terminator, 27 in all.
    EXPECT_EQ(requests[1].record.filter, std::string("Skin Files (*.xml)\0*.xml\0\0", 27));
}

} // namespace
} // namespace SettingsTest
