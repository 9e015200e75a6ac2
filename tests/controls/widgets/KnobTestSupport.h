#pragma once

#include "../ControlsTestSupport.h"
#include "../ImageWidgetsTestSupport.h"

#include "controls/widgets/CGUIImageParamKnob.h"

#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/window.h"

#include <memory>

namespace ControlsTests
{

// A knob of a real parameter "Drive" (0 to 1, default 0.3, at 0) at (40, 40)
// of a 320 x 240 host window, drawn from a strip of 64 frames of 48 x 48
// (frame i in ColourOf(i)) for every state. The log records the
// parameter's gestures and value changes.
struct KnobTest : ImageFolderTest
{
    void SetUp() override
    {
        ImageFolderTest::SetUp();
        Describe(param, Morvo::DataModel::Objects::kParamReal, 0, 1, 0, 0.3);
        param.GetParamInfo().SetName("Drive");
        strip = Strip(48, 48 * 64, 64, true);
        host = std::make_unique<HostWindow>(session, 320, 240, 0xFF202020);
        MakeKnob();
        log.Watch(param.GetBeginCaptureEvent(), "begin");
        log.Watch(param.GetEndCaptureEvent(), "end");
        log.Watch(param.GetValueChangedEvent(), "value");
    }
    void TearDown() override
    {
        DeleteKnob();
        ws::input::key(ws::key::shift, false);
        ws::input::key(ws::key::menu, false);
        host.reset();
        log.Forget();
        ImageFolderTest::TearDown();
    }

    // A fresh knob of 64 images on the parameter set back to 0; the log
    // starts empty.
    void MakeKnob()
    {
        DeleteKnob();
        param.SetValue(0);
        knob = std::make_unique<Morvo::DataModel::GUIWidgets::CGUIImageParamKnob>(param);
        auto& graphics = knob->GetKnobGraphics();
        graphics.SetImagesCount(64);
        for (int state = 0; state < 5; ++state)
            graphics.SetNormalImage(state, *strip, nullptr);
        graphics.FitSizeToImages();
        knob->SetPosition({40, 40});
        host->Root().AddChild(knob.get(), false);
        Settle();
        log.entries.clear();
    }
    void DeleteKnob()
    {
        if (!knob)
            return;
        host->Root().RemoveChild(knob.get());
        knob.reset();
    }
    // Past the double-click time, so the next press is a press of its own.
    void Settle()
    {
        session.pump();
        session.advance(1000);
    }
    ws::test::Pointer Mouse() { return ws::test::Pointer(host->window); }
    // Presses on the knob's centre, moves by (dx, dy) in steps and releases.
    void Drag(int dx, int dy, int steps = 1)
    {
        Settle();
        auto mouse = Mouse();
        mouse.move_to({64, 64}).press();
        for (int i = 1; i <= steps; ++i)
            mouse.move_to({64 + dx * i / steps, 64 + dy * i / steps});
        mouse.release();
        session.pump();
    }
    void Hold(uint8_t vk, bool down)
    {
        ws::input::key(vk, down);
        session.pump();
    }

    Morvo::DataModel::Objects::CCaptureParam param;
    EventLog log;
    Bitmap strip;
    std::unique_ptr<HostWindow> host;
    std::unique_ptr<Morvo::DataModel::GUIWidgets::CGUIImageParamKnob> knob;
};

} // namespace ControlsTests
