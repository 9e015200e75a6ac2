#include "editor/settings/CGUIControlSetupDialog.h"

#include "core/events/ICapture.h"
#include "dsp/descriptions/CParamInfo.h"
#include "gui/widgets/CWidgetAdapter.h"
#include "plugin/midi/MIDIFakes.h"

#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{

using Morvo::Audio::Plugin::CGUIControlSetupDialog;
using Morvo::DataModel::Objects::CParamInfo;

class CountingSetupCapture : public Morvo::Core::ICapture
{
public:
    void BeginCapture() override { ++begun; }
    void EndCapture() override { ++ended; }
    Morvo::Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_events; }
    Morvo::Core::IEventProvider* GetEndCaptureEvent() const override { return &m_events; }
    bool IsCapturing() const override { return begun > ended; }
    int begun = 0;
    int ended = 0;

private:
    mutable Morvo::Core::CEventProvider m_events;
};

struct SetupDialogTest : testing::Test
{
    SetupDialogTest()
    {
        host = ws::test::make_host_window(ws::Rect{0, 0, 400, 300});
        hostWidget = Morvo::GUI::LookupOrCreateWidget(host);
    }

    std::unique_ptr<CGUIControlSetupDialog> Open(bool automation)
    {
        auto dialog =
            std::make_unique<CGUIControlSetupDialog>(&setting, &message, &description, &capture, automation);
        EXPECT_TRUE(dialog->Create(hostWidget));
        return dialog;
    }

    ws::test::Session session;
    ws::WindowId host{};
    Morvo::GUI::IWidget* hostWidget = nullptr;
    PluginTests::RecordingMIDICCSetting setting;
    PluginTests::ManualMIDICCMessage message;
    CParamInfo description{Morvo::DataModel::Objects::kParamReal, 0.0, 10.0, 5.0, "Drive", "dB", ""};
    CountingSetupCapture capture;
};

} // namespace

TEST_F(SetupDialogTest, TearDownWithTheWindowOpenReleasesEverything)
{
    auto dialog = Open(true);
    ASSERT_TRUE(dialog->IsCreated());
    dialog->GetLearner().SetEnabled(true);
    dialog.reset(); // under ASan: no use of released members
    EXPECT_FALSE(message.IsWatched());
    setting.SetNumber(12); // nothing left listening to the setting
    message.Send(3, 4);
    EXPECT_EQ(setting.GetChannel(), 0);
}

TEST_F(SetupDialogTest, EscapeClosesStopsLearningAndReopens)
{
    auto dialog = Open(false);
    ASSERT_TRUE(dialog->IsCreated());
    dialog->GetLearner().SetEnabled(true);
    ws::send(dialog->GetHandle(), ws::msg::key_down, ws::key::escape, 1);
    EXPECT_FALSE(dialog->IsCreated());
    EXPECT_FALSE(dialog->GetLearner().IsEnabled());
    message.Send(2, 9);
    EXPECT_EQ(setting.GetNumber(), 0);
    EXPECT_TRUE(dialog->Create(hostWidget));
    EXPECT_TRUE(dialog->IsCreated());
}
