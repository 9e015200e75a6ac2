/*
 * Measures repainting of a window with 200 image-based meters, once by invalidating everything and
 * once by changing every value. The panel object sets up a headless host, generates its images,
 * builds the meters over an opaque background and attaches the tree through an adapter. Parameters
 * drive the meters: setting a value is the only stimulus in the second benchmark, and the queue
 * pump then carries out the resulting work. Images and parameters belong to the panel and must
 * stay alive until the adapter has been torn down.
 */
#include "controls/widgets/CGUIImageParamLinearMeter.h"
#include "controls/widgets/CGUIImageParamMeter.h"

#include "gui/lightwidgets/CLightWidget.h"
#include "gui/lightwidgets/CLightWidgetAdapter.h"
#include "gui/widgets/CWidgetAdapter.h"

#include "graphics/2d/CColorDrawer.h"
#include "graphics/draw/CBitmap.h"

#include "datamodel/objects/CCaptureParam.h"
#include "dsp/descriptions/CParamInfo.h"

#include "ws/backend.h"
#include "ws/codes.h"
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

intptr_t MeterBenchProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    return ws::default_proc(window, code, p1, p2);
}

// An opaque 800 x 600 background under the meters.
class Panel : public Morvo::GUI::CLightWidget
{
public:
    Panel()
    {
        m_fill.SetSize(C2DSize(800, 600));
        // Connected once the fill has its size, and disconnected in the destructor body while
        // m_fill still exists.
        ConnectContentGraphics();
    }
    ~Panel() override { DisconnectContentGraphics(); }
    Morvo::Graphics::I2DGraphics* GetContentGraphics() override { return &m_fill; }

private:
    Morvo::Graphics::CColorDrawer m_fill{{30, 30, 36}, false};
};

// A 32-bit image whose pixel at (x, y) is pixel(x, y).
template <class F>
std::unique_ptr<CDIBBitmap> MakeImage(int w, int h, F pixel)
{
    auto image = std::make_unique<CDIBBitmap>(C2DSize(w, h), 32);
    auto* pixels = static_cast<uint32_t*>(image->GetPixels());
    // The callback runs once per pixel, row by row, and its result is stored unchanged, so it has
    // to supply the alpha byte as well.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            pixels[size_t(y) * size_t(w) + size_t(x)] = pixel(x, y);
    return image;
}

// An editor of 200 meters: 100 film-strip meters (48 x 48 frames of a
// 64-frame strip) and 100 linear meters with a thumb, on a 16-column grid.
struct MeterPanel
{
    ws::WindowId host = nullptr;
    std::unique_ptr<Morvo::GUI::CLightWidgetAdapter> adapter;
    std::vector<std::unique_ptr<CCaptureParam>> params;
    std::unique_ptr<CDIBBitmap> strip, barNormal, barSelected, thumb;

    MeterPanel()
    {
        // Both benchmarks construct this panel, possibly many times in one process; the static
        // guard keeps the backend and the class from being set up again.
        static const bool backend = []
        {
            ws::use_backend(ws::make_headless_backend());
            ws::ClassDesc desc;
            desc.name = "meter_bench";
            desc.proc = &MeterBenchProc;
            ws::register_class(desc);
            return true;
        }();
        (void)backend;
        ws::CreateParams window;
        window.class_name = "meter_bench";
        window.style = ws::styles::popup | ws::styles::visible;
        window.w = 800;
        window.h = 600;
        host = ws::create_window(window);

        // The images are made before the loop below, which dereferences all four pointers.
        strip = MakeImage(48, 48 * 64,
                          [](int x, int y) {
                              // Red encodes the frame and green the column, so every frame looks
                              // different. Pixel (3, 480) is in frame 10 and becomes 0xFF280F40.
                              // The largest values, 63 * 4 = 252 and 47 * 5 = 235, still fit in a
                              // byte.
                              return 0xFF000000u | uint32_t(y / 48 * 4) << 16 | uint32_t(x * 5) << 8 | 0x40u;
                          });
        barNormal = MakeImage(48, 12, [](int, int) { return 0xFF202060u; });
        // Adding x changes only the lowest byte, which ends at 0x20 + 47 = 0x4F, so nothing
        // carries into green. In the thumb below, the subtraction stops at 0xE0 - 19 = 0xCD and
        // never borrows.
        barSelected = MakeImage(48, 12, [](int x, int) { return 0xFF20C020u + uint32_t(x); });
        thumb = MakeImage(9, 20, [](int, int y) { return 0xFFE0E0E0u - uint32_t(y); });

        auto* panel = new Panel;
        for (int i = 0; i < 200; ++i)
        {
            params.push_back(std::make_unique<CCaptureParam>());
            CCaptureParam& param = *params.back();
            param.GetParamInfo().SetType(Morvo::DataModel::Objects::kParamReal);
            param.GetParamInfo().SetMin(0);
            param.GetParamInfo().SetMax(1);
            param.SetValue(0.25);
            Morvo::GUI::CLightWidget* widget;
            // Even indices become film-strip meters and odd ones linear meters. With 16 columns,
            // the two kinds stand in alternating columns.
            if (i % 2 == 0)
            {
                auto* meter = new CGUIImageParamMeter(param);
                auto& graphics = meter->GetMeterGraphics();
                // Must precede FitSizeToImages, which can then size the meter to one 48 x 48 frame
                // of the 3072-row strip.
                graphics.SetImagesCount(64);
                graphics.SetNormalImage(0, *strip, nullptr);
                graphics.SetNormalImage(1, *strip, nullptr);
                graphics.FitSizeToImages();
                widget = meter;
            }
            else
            {
                auto* meter = new CGUIImageParamLinearMeter(param);
                auto& graphics = meter->GetMeterGraphics();
                auto& bar = graphics.GetBar();
                for (int entry : {0, 1})
                {
                    bar.GetNormalCatalog().SetNormalImage(entry, *barNormal, nullptr);
                    bar.GetSelectedCatalog().SetNormalImage(entry, *barSelected, nullptr);
                    graphics.GetThumbCatalog().SetNormalImage(entry, *thumb, nullptr);
                }
                bar.SetHorizontal(true);
                // The thumb is 9 pixels wide, so 4 pixels on each side of its centre column are
                // kept free at both ends of the bar.
                bar.SetMarginBefore(4);
                bar.SetMarginAfter(4);
                bar.FitSizeToImages();
                graphics.GetThumb().FitSizeToImages();
                // Computed last, from the fitted bar. The thumb is 20 pixels high and the bar only
                // 12, so the bar's own size would not do for the whole meter.
                graphics.SetSize(graphics.ComputeSizeFromBar(bar.GetSize()));
                widget = meter;
            }
            // Columns are 50 pixels apart and rows 46. Meter 17 sits at (50, 46), and the 200
            // meters fill twelve full rows and half of a thirteenth.
            widget->SetPosition({i % 16 * 50, i / 16 * 46});
            panel->AddChild(widget, true);
        }
        adapter = std::make_unique<Morvo::GUI::CLightWidgetAdapter>(panel, true);
        adapter->Create(Morvo::GUI::LookupOrCreateWidget(host));
        // Gets the creation work out of the way before any timing starts.
        ws::pump();
    }
    ~MeterPanel()
    {
        // Ends the widget tree before the members are destroyed, since the meters were built on
        // the parameters and images held here. The host window follows once no adapter is
        // attached.
        adapter.reset();
        Morvo::GUI::DetachAllWidgetAdapters();
        ws::destroy_window(host);
        ws::pump();
    }
};

void ImageMetersFullRedraw(benchmark::State& state)
{
    MeterPanel panel;
    for (auto _ : state)
    {
        panel.adapter->GetRootWidget()->InvalidateAll();
        ws::pump();
    }
}
BENCHMARK(ImageMetersFullRedraw)->Unit(benchmark::kMillisecond);

// Changes all 200 parameters, then pumps once, so one iteration covers a whole round of updates.
// InvalidateAll is not called: only the repainting that the value changes themselves cause is
// measured.
void ImageMetersEveryValueChanged(benchmark::State& state)
{
    MeterPanel panel;
    int step = 0;
    for (auto _ : state)
    {
        ++step;
        // Values run through 0/63 to 63/63, offset by the index so that neighbours differ. At step
        // 1, parameter 0 gets 1/63, parameter 62 gets 1 and parameter 63 wraps to 0. Each
        // parameter therefore gets a new value in every iteration, the first included, as the
        // initial 0.25 is not a multiple of 1/63.
        for (size_t i = 0; i < panel.params.size(); ++i)
            panel.params[i]->SetValue(double((step + int(i)) % 64) / 63.0);
        ws::pump();
    }
}
BENCHMARK(ImageMetersEveryValueChanged)->Unit(benchmark::kMillisecond);

} // namespace
