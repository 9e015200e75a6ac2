/*
 * Measures how long a window holding 200 mixed image controls takes to repaint in full. A panel
 * object creates a headless host window, builds a tree of light widgets over a plain background,
 * and attaches that tree to the host through an adapter. Every control is bound to its own
 * parameter and draws from bitmaps that the panel owns, so parameters and bitmaps have to outlive
 * the widget tree. The benchmark builds the panel once per run, outside the timed loop, then
 * repeatedly invalidates the root and pumps the queue, which is where the painting happens.
 */
#include "controls/widgets/CGUIImageParamButton.h"
#include "controls/widgets/CGUIImageParamDropDownList.h"
#include "controls/widgets/CGUIImageParamKnob.h"
#include "controls/widgets/CSkinLinearParamSlider.h"

#include "gui/lightwidgets/CLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CWidgetAdapter.h"

#include "graphics/2d/CColorDrawer.h"
#include "graphics/draw/CBitmap.h"

#include "datamodel/objects/CCaptureParam.h"
#include "dsp/descriptions/CParamInfo.h"

#include "ws/backend.h"
#include "ws/codes.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

using namespace Morvo::DataModel::GUIWidgets;
using Morvo::Core::C2DSize;
using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::Graphics::CDIBBitmap;

namespace
{

// Window procedure that the class registration needs; it handles nothing itself and passes each
// message on to the default handling.
intptr_t ControlPanelBenchProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(window, code, p1, p2);
}

class ControlPanelBackground : public Morvo::GUI::CLightWidget
{
public:
    ControlPanelBackground()
    {
        m_fill.SetSize(C2DSize(800, 600));
        // The fill gets its size first, then is connected. The destructor has to disconnect it
        // explicitly, because m_fill is destroyed before the base class destructor runs.
        ConnectContentGraphics();
    }
    ~ControlPanelBackground() override { DisconnectContentGraphics(); }
    Morvo::Graphics::I2DGraphics* GetContentGraphics() override { return &m_fill; }

private:
    Morvo::Graphics::CColorDrawer m_fill{{30, 30, 36}, false};
};

// Builds an opaque 32-bit test image with a vertical ramp in the green byte. The shift binds
// tighter than the OR, so row 5 with tint 0x000040 gives 0xFF000540. The modulo keeps tall strips
// from spilling into the red byte: row 300 contributes 44, not 300.
std::unique_ptr<CDIBBitmap> MakeControlBitmap(int width, int height, uint32_t tint)
{
    auto bitmap = std::make_unique<CDIBBitmap>(C2DSize(width, height), 32);
    auto* pixels = static_cast<uint32_t*>(bitmap->GetPixels());
    // Rows are addressed with a stride of exactly width pixels, which fits 32-bit pixels because
    // such rows need no padding.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000u | tint | uint32_t(y % 256) << 8;
    return bitmap;
}

// 200 controls on a 16-column grid of an 800 x 600 host, a quarter each of
// knobs (48 x 48 of a 64-frame strip), horizontal sliders (a 48 x 12 bar
// and a 12 x 12 thumb), three-position image buttons and menu buttons.
struct ControlPanel
{
    ws::WindowId host = nullptr;
    std::unique_ptr<Morvo::GUI::CLightWidgetAdapter> adapter;
    std::vector<std::unique_ptr<CCaptureParam>> params;
    // These initialisers run before the constructor body, so the images exist by the time
    // MakeControl dereferences them.
    std::unique_ptr<CDIBBitmap> strip = MakeControlBitmap(48, 48 * 64, 0x400000u);
    std::unique_ptr<CDIBBitmap> buttonStrip = MakeControlBitmap(48, 48 * 3, 0x004000u);
    std::unique_ptr<CDIBBitmap> face = MakeControlBitmap(48, 48, 0x000040u);
    std::unique_ptr<CDIBBitmap> bar = MakeControlBitmap(48, 12, 0x202020u);
    std::unique_ptr<CDIBBitmap> selected = MakeControlBitmap(48, 12, 0x606000u);
    std::unique_ptr<CDIBBitmap> thumb = MakeControlBitmap(12, 12, 0xC0C0C0u);

    ControlPanel()
    {
        // The benchmark library may call a benchmark function several times to settle the
        // iteration count, and each call builds a new panel. The static local makes the backend
        // and window class setup run just once.
        static const bool backend = []
        {
            ws::use_backend(ws::make_headless_backend());
            ws::ClassDesc desc;
            desc.name = "control_panel_bench";
            desc.proc = &ControlPanelBenchProc;
            ws::register_class(desc);
            return true;
        }();
        (void)backend;
        ws::CreateParams window;
        window.class_name = "control_panel_bench";
        window.style = ws::styles::popup | ws::styles::visible;
        window.w = 800;
        window.h = 600;
        host = ws::create_window(window);
        ws::activate(host);

        auto* panel = new ControlPanelBackground;
        for (int i = 0; i < 200; ++i)
        {
            params.push_back(std::make_unique<CCaptureParam>());
            CCaptureParam& param = *params.back();
            // Type and maximum are set before the value, so 0.5 is applied to the finished range.
            param.GetParamInfo().SetType(Morvo::DataModel::Objects::kParamReal);
            param.GetParamInfo().SetMax(1);
            param.SetValue(0.5);
            // The kind cycles with i, giving 50 controls of each. As 16 is a multiple of 4, every
            // grid column holds a single kind.
            Morvo::GUI::CLightWidget* control = MakeControl(i % 4, param);
            // Control 37 lands in column 5, row 2, at (250, 92). The last one, 199, is at (350,
            // 552), so a 48-pixel frame there ends exactly at the host's lower edge of 600.
            control->SetPosition({i % 16 * 50, i / 16 * 46});
            panel->AddChild(control, true);
        }
        adapter = std::make_unique<Morvo::GUI::CLightWidgetAdapter>(panel, true);
        adapter->Create(Morvo::GUI::LookupOrCreateWidget(host));
        // Handles the work queued by creation here, so that it does not fall into the first timed
        // iteration.
        ws::pump();
    }
    ~ControlPanel()
    {
        // The adapter goes first, while the parameters and bitmaps still exist. Left to implicit
        // destruction, members would go in reverse order and the bitmaps and parameters would
        // disappear before the adapter. The host window is destroyed only after the adapters are
        // detached from it.
        adapter.reset();
        Morvo::GUI::DetachAllWidgetAdapters();
        ws::destroy_window(host);
        ws::pump();
    }

    // Returns a new control bound to param, which the constructor hands to the panel. Kinds 0 to 2
    // have their own case and kind 3 takes the default.
    Morvo::GUI::CLightWidget* MakeControl(int kind, CCaptureParam& param)
    {
        switch (kind)
        {
        case 0:
        {
            auto* knob = new CGUIImageParamKnob(param);
            // The frame count must be known before the size is fitted: 3072 rows divided by 64
            // frames give a 48 x 48 knob.
            knob->GetKnobGraphics().SetImagesCount(64);
            for (int entry = 0; entry < 5; ++entry)
                knob->GetKnobGraphics().SetNormalImage(entry, *strip, nullptr);
            knob->GetKnobGraphics().FitSizeToImages();
            return knob;
        }
        case 1:
        {
            auto* slider = new CSkinLinearParamSlider(param);
            auto& graphics = slider->GetSliderGraphics();
            for (int entry = 0; entry < 4; ++entry)
            {
                graphics.GetBar().GetNormalCatalog().SetNormalImage(entry, *bar, nullptr);
                graphics.GetBar().GetSelectedCatalog().SetNormalImage(entry, *selected, nullptr);
                graphics.GetThumbCatalog().SetNormalImage(entry, *thumb, nullptr);
            }
            slider->SetHorizontal(true);
            // A margin of 6 at either end is half the width of the 12-pixel thumb.
            graphics.GetBar().SetMarginBefore(6);
            graphics.GetBar().SetMarginAfter(6);
            graphics.GetBar().FitSizeToImages();
            graphics.GetThumb().FitSizeToImages();
            // The slider's size is derived from the bar's, so this comes after the margins are set
            // and both bar and thumb are fitted to their images.
            slider->SetSize(graphics.ComputeSizeFromBar(graphics.GetBar().GetSize()));
            return slider;
        }
        case 2:
        {
            auto* button = new CGUIImageParamButton(param);
            // Splits the 144-row strip into three frames of 48 rows, one per button position.
            button->GetButtonGraphics().SetImagesCount(3);
            for (int entry = 0; entry < 5; ++entry)
                button->GetButtonGraphics().SetNormalImage(entry, *buttonStrip, nullptr);
            button->GetButtonGraphics().FitSizeToImages();
            return button;
        }
        default:
        {
            auto* menu = new CGUIImageParamDropDownList(param);
            for (int entry = 0; entry < 5; ++entry)
                menu->GetButtonGraphics().SetNormalImage(entry, *face, nullptr);
            menu->GetButtonGraphics().FitSizeToImages();
            return menu;
        }
        }
    }
};

void ControlPanelFullRedraw(benchmark::State& state)
{
    ControlPanel panel;
    for (auto _ : state)
    {
        // Marks the whole tree as needing paint; without it the later pumps would have no full
        // redraw to do.
        panel.adapter->GetRootWidget()->InvalidateAll();
        ws::pump();
    }
}
BENCHMARK(ControlPanelFullRedraw)->Unit(benchmark::kMillisecond);

} // namespace
