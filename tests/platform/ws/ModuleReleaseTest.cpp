/*
 * Tests what releasing a module takes away, then the calls a host uses to step the clock and paint
 * at once. ModuleRelease registers one class for each of two pretend modules, creates windows that
 * belong to them in different ways, and compares window, class and timer counts around
 * ws::release_module. The HostServices tests work without session.pump() where the call itself is
 * expected to deliver timers or paint.
 */
#include "Recorder.h"

#include "ws/host.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/timer.h"

#include <cairo.h>
#include <dlfcn.h>

namespace
{

// Stand-ins for loaded modules: ws only compares the pointers.
const char kPlugInModule = 0;
// Holds the same value as the one above, but two objects have different addresses, so the modules
// stay distinct.
const char kOtherModule = 0;
const void* const plugIn = &kPlugInModule;
const void* const other = &kOtherModule;

struct ModuleRelease : WsTest
{
    ModuleRelease()
    {
        RegisterIn(plugIn, "plug-in view");
        RegisterIn(other, "host frame");
    }

    static void RegisterIn(const void* module, const char* name)
    {
        ws::ClassDesc desc;
        desc.name = name;
        desc.module = module;
        desc.proc = &Recorder::proc;
        // ASSERT_NE returns from this helper only; a test that calls it carries on after a
        // failure.
        ASSERT_NE(ws::register_class(desc), 0);
    }

    static ws::WindowId Create(const char* class_name, const void* module, ws::WindowId parent = nullptr)
    {
        ws::CreateParams params;
        params.class_name = class_name;
        params.module = module;
        params.parent_or_owner = parent;
        // A parent makes it a child window; without one it is top-level.
        params.style = parent ? ws::styles::child | ws::styles::visible : ws::styles::visible;
        params.w = 40;
        params.h = 30;
        return ws::create_window(params);
    }

    size_t TimerMessages()
    {
        size_t count = 0;
        for (const Recorder::Entry& e : recorder.Take())
            count += e.code == ws::msg::timer;
        return count;
    }
};

TEST_F(ModuleRelease, TakesTheModulesWindowsTimersAndClassesAndLeavesTheRest)
{
    const ws::WindowId host = Create("host frame", other);
    const ws::WindowId editor = Create("plug-in view", plugIn, host); // the module's class
    const ws::WindowId hidden = Create("recorder", plugIn);           // made by the module
    const ws::WindowId helper = Create("plug-in view", nullptr);      // its class, no module given
    const ws::WindowId hostChild = Create("host frame", other, host);
    ASSERT_TRUE(editor && hidden && helper && hostChild);
    ws::set_timer(editor, 1, 10);
    ws::set_timer(hidden, 2, 10);
    ws::set_timer(host, 3, 10);
    // Three ways to belong: editor by module and class, hidden by module alone, helper by class
    // alone.
    EXPECT_EQ(ws::module_window_count(plugIn), 3u);
    EXPECT_EQ(ws::module_class_count(plugIn), 1u);
    // Counts are taken first and compared as differences, so windows, classes and timers from
    // elsewhere do not matter.
    const size_t before = ws::window_count();
    const size_t classes = ws::class_count();
    const size_t timers = ws::timer_count();

    EXPECT_EQ(ws::release_module(plugIn), 3u);

    EXPECT_FALSE(ws::is_window(editor));
    EXPECT_FALSE(ws::is_window(hidden));
    EXPECT_FALSE(ws::is_window(helper));
    EXPECT_TRUE(ws::is_window(host));
    EXPECT_TRUE(ws::is_window(hostChild));
    EXPECT_EQ(ws::window_count(), before - 3);
    EXPECT_EQ(ws::module_window_count(plugIn), 0u);
    EXPECT_EQ(ws::module_class_count(plugIn), 0u);
    EXPECT_EQ(ws::module_class_count(other), 1u);
    EXPECT_EQ(ws::class_count(), classes - 1);
    // The timers of editor and hidden go with their windows; the one on host stays, hence 2 fewer.
    EXPECT_EQ(ws::timer_count(), timers - 2);
    recorder.Take();
    session.advance(100);
    // 100 ms at an interval of 10 ms gives 10 messages.
    EXPECT_EQ(TimerMessages(), 10u) << "only the host's timer is left";

    // A module loaded again registers its class afresh.
    RegisterIn(plugIn, "plug-in view");
    EXPECT_EQ(ws::release_module(nullptr), 0u);
}

TEST_F(ModuleRelease, ASubclassedHostWindowRunningTheModulesCodeGoesToo)
{
    // The test program stands for the module whose code the procedure is in.
    Dl_info info;
    // dladdr returns 0 on failure; otherwise dli_fbase is the load address of the binary that
    // contains Recorder::proc, used below as the module.
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&Recorder::proc), &info), 0);
    const ws::ClassDesc plain{"plain", other, &ws::default_proc};
    ASSERT_NE(ws::register_class(plain), 0);
    const ws::WindowId host = Create("plain", other);
    const ws::WindowId untouched = Create("plain", other);
    // Class and module are the same for both windows, so the replaced procedure alone decides
    // which one goes.
    ws::set_window_proc(host, &Recorder::proc);
    EXPECT_EQ(ws::release_module(info.dli_fbase), 1u);
    EXPECT_FALSE(ws::is_window(host));
    EXPECT_TRUE(ws::is_window(untouched));
}

struct HostServices : WsTest
{
};

TEST_F(HostServices, AdvancingTheClockInStepsFiresTimersAtTheirTimes)
{
    const ws::WindowId w = Make();
    ws::set_timer(w, 1, 50);
    recorder.Take();
    ws::advance_clock(1000, 10);
    size_t fired = 0;
    for (const Recorder::Entry& e : recorder.Take())
        fired += e.code == ws::msg::timer;
    // One message every 50 ms over 1000 ms makes 20, with the timer due on every fifth step of 10
    // ms.
    EXPECT_EQ(fired, 20u);
    EXPECT_EQ(ws::clock::now_ms(), 1000u);
    ws::advance_clock(7, 0); // a step of 0 counts as 1
    EXPECT_EQ(ws::clock::now_ms(), 1007u);
}

TEST_F(HostServices, PaintNowPaintsTheTreeIntoTheTopLevelStore)
{
    const ws::WindowId top = MakeAt(nullptr, {0, 0, 64, 48}, ws::styles::visible);
    const ws::WindowId child = MakeAt(top, {8, 8, 24, 24}, ws::styles::child | ws::styles::visible);
    // Clears the paints pending from creation, so the codes recorded next come from paint_now.
    session.pump();
    recorder.Take();
    ASSERT_TRUE(ws::paint_now(top));
    EXPECT_EQ(recorder.CodesOf(top), std::vector<uint32_t>({ws::msg::paint, ws::msg::erase_background}));
    EXPECT_EQ(recorder.CodesOf(child), std::vector<uint32_t>({ws::msg::paint, ws::msg::erase_background}));

    cairo_surface_t* store = ws::backing_store(top);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(store), 64);
    EXPECT_EQ(cairo_image_surface_get_height(store), 48);
    EXPECT_EQ(cairo_image_surface_get_format(store), CAIRO_FORMAT_ARGB32);
    // The caller holds a reference to the returned surface and has to drop it. The child has no
    // store of its own, since it draws into that of its top-level window.
    cairo_surface_destroy(store);
    EXPECT_EQ(ws::backing_store(child), nullptr);
    EXPECT_FALSE(ws::paint_now(nullptr));
}

} // namespace
