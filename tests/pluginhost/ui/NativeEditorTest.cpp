// Hosted VST 2 editors that need a native parent, in real X11 windows under
// Xvfb: the test module logs the calls and their order, Debian's dpf
// plug-ins draw their own editors.
// gtest first: Xlib's macros (None, Bool, Status) clash with its names.
#include <gtest/gtest.h>

#include "EditorWindowTestSupport.h"

#include "../../support/TempFolder.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "gui/widgets/IWidget.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "pluginhost/ui/CGenericPluginEditor.h"
#include "pluginhost/ui/CPluginEditorWindow.h"
#include "pluginhost/vst2/CVSTPluginAdapter.h"
#include "pluginhost/vst2/CVSTPluginPropertyValue.h"
#include "pluginhost/vst2/TestFxHost.h"

#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/window.h"
#include "ws/x11.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Leaks inside the third-party modules are their own; every other leak
// still fails. Visible, or the sanitizer runtime does not find it.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:3BandEQ-vst.so\nleak:PingPongPan-vst.so\n";
}

namespace PluginHostUiTests
{
namespace
{

namespace Abi = Morvo::Audio::VSTHost::Abi;
using Morvo::Audio::PluginHost::CPluginEditorWindow;
using Morvo::Audio::VSTHost::CVSTPluginAdapter;
using Morvo::Audio::VSTHost::CVSTPluginPropertyValue;
using Morvo::Core::C2DSize;

constexpr const char* kThreeBandEQ = "/usr/lib/vst/3BandEQ-vst.so";
constexpr const char* kPingPongPan = "/usr/lib/vst/PingPongPan-vst.so";

// Keeps a real plug-in's module mapped to the end of the process, so that
// the leak checker can name the module of what it leaked.
bool KeepLoaded(const char* path)
{
    return dlopen(path, RTLD_NOW | RTLD_LOCAL) != nullptr;
}

// The plug-ins' OpenGL driver comes with each editor's display connection
// and goes with it, leaving its start-up allocations behind each time in a
// module the leak checker can no longer name. Every module loaded now stays
// to the end of the process, so that it loads once.
void PinLoadedModules()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*)
        {
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD);
            return 0;
        },
        nullptr);
}

struct SGeometry
{
    bool exists = false;
    ::Window parent = 0;
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const SGeometry&) const = default;
};

// What the test module's edit hook saw of the window it was handed.
struct SHookSeen
{
    int opcode = 0;
    intptr_t ptr = 0;
    SGeometry window;
};

class NativeEditorTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            return;
        std::string error;
        if (!ws::x11::installed() && !ws::x11::install(nullptr, &error))
            return;
        s_display = XOpenDisplay(nullptr);
    }

    static void TearDownTestSuite()
    {
        if (s_display)
            XCloseDisplay(s_display);
        s_display = nullptr;
    }

    void SetUp() override
    {
        if (!s_display)
            GTEST_SKIP() << "no X display to present on (the tests run under Xvfb)";
        s_seen.clear();
        s_handed = 0;
    }

    void TearDown() override
    {
        if (fx.module)
        {
            fx.testfx_set_edit_hook(nullptr);
            fx.Close();
        }
        PumpFor(20);
    }

    // The test module with an editor that wants a native parent, sized
    // 300 x 200 unless told otherwise.
    CVSTPluginAdapter* LoadTestFx(CVSTPluginPropertyValue& value)
    {
        if (fx.module)
            fx.testfx_reset();
        else if (const std::string error = fx.Open(); !error.empty())
        {
            ADD_FAILURE() << error;
            return nullptr;
        }
        fx.testfx_set_flags(Abi::effFlagsCanReplacing | Abi::effFlagsHasEditor);
        fx.testfx_set_can_do("morvoOpaqueParentWindow", 0);
        fx.testfx_set_editor_rect(0, 0, 200, 300, 1);
        fx.testfx_set_edit_hook(&OnEdit);
        if (!value.LoadPlugin(VST2_TESTFX_MODULE, 0))
            return nullptr;
        return dynamic_cast<CVSTPluginAdapter*>(value.GetPlugin()->GetValue());
    }

    static Morvo::Audio::Plugin::IAudioPlugin* PluginOf(CVSTPluginPropertyValue& value)
    {
        return value.GetPlugin() ? value.GetPlugin()->GetValue() : nullptr;
    }

    // effEditClose has no pointer: what it sees is the window handed over
    // at the last effEditOpen.
    static void OnEdit(int opcode, intptr_t ptr)
    {
        if (opcode == Abi::effEditOpen)
            s_handed = ::Window(ptr);
        s_seen.push_back({opcode, ptr, Geometry(s_handed)});
    }

    static SGeometry Geometry(::Window window)
    {
        SGeometry g;
        XWindowAttributes a{};
        // Errors on a window that is gone reach the presenter's handler,
        // which ignores them.
        if (!window || !XGetWindowAttributes(s_display, window, &a))
            return g;
        g.exists = true;
        ::Window root = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        if (XQueryTree(s_display, window, &root, &g.parent, &children, &count) && children)
            XFree(children);
        g.x = a.x;
        g.y = a.y;
        g.w = a.width;
        g.h = a.height;
        return g;
    }

    static std::vector<::Window> Children(::Window window)
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned count = 0;
        std::vector<::Window> list;
        if (window && XQueryTree(s_display, window, &root, &parent, &children, &count))
            list.assign(children, children + count);
        if (children)
            XFree(children);
        return list;
    }

    static std::vector<int> EditCalls(const Vst2Tests::CTestFxControl& control)
    {
        std::vector<int> opcodes;
        for (const TestFxCall& call : control.Calls(kTestFxDispatcher))
            if (call.opcode == Abi::effEditGetRect || call.opcode == Abi::effEditOpen ||
                call.opcode == Abi::effEditClose)
                opcodes.push_back(call.opcode);
        return opcodes;
    }

    static void PumpUntil(const std::function<bool()>& done, int ms = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < deadline)
        {
            ws::pump();
            if (done())
                return;
            ws::wait();
        }
    }

    static void PumpFor(int ms)
    {
        PumpUntil([] { return false; }, ms);
    }

    // The pixels of a window as the X server shows them: the root window
    // clipped to it, so whatever is drawn on top counts.
    struct SPicture
    {
        int w = 0, h = 0;
        std::vector<unsigned long> pixels;
        unsigned long At(int x, int y) const { return pixels[size_t(y * w + x)]; }
    };

    static SPicture Grab(::Window window)
    {
        XSync(s_display, False);
        const SGeometry g = Geometry(window);
        int x = 0, y = 0;
        ::Window child = 0;
        const ::Window root = DefaultRootWindow(s_display);
        XTranslateCoordinates(s_display, window, root, 0, 0, &x, &y, &child);
        SPicture picture;
        XImage* image =
            g.exists ? XGetImage(s_display, root, x, y, unsigned(g.w), unsigned(g.h), AllPlanes, ZPixmap)
                     : nullptr;
        if (!image)
            return picture;
        picture.w = g.w;
        picture.h = g.h;
        for (int row = 0; row < g.h; ++row)
            for (int column = 0; column < g.w; ++column)
                picture.pixels.push_back(XGetPixel(image, column, row) & 0xffffff);
        XDestroyImage(image);
        return picture;
    }

    // The share of pixels where the pictures differ, over the area both
    // cover; without `other`, the share unlike the first pixel.
    static double ShareDiffering(const SPicture& picture, const SPicture* other)
    {
        const int w = other ? std::min(picture.w, other->w) : picture.w;
        const int h = other ? std::min(picture.h, other->h) : picture.h;
        if (w <= 0 || h <= 0)
            return 0.0;
        size_t differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                differing += picture.At(x, y) != (other ? other->At(x, y) : picture.pixels[0]);
        return double(differing) / double(w * h);
    }

    static inline Display* s_display = nullptr;
    static inline std::vector<SHookSeen> s_seen;
    static inline ::Window s_handed = 0;
    Vst2Tests::CTestFxControl fx;
    Morvo::Audio::DSP::CFilterProductInfo info{"Maker", "Native"};
};

// The ways a shown editor goes: each sends effEditClose while the window it
// was handed still exists, and only then is that window destroyed.
enum class EGoing
{
    kWindowClosed,
    kPluginRemoved,
    kPluginReplaced,
};

TEST_F(NativeEditorTest, TheEditorGetsAnX11ChildOverTheContentAndClosesBeforeItGoes)
{
    for (const EGoing going : {EGoing::kWindowClosed, EGoing::kPluginRemoved, EGoing::kPluginReplaced})
    {
        SCOPED_TRACE(int(going));
        s_seen.clear();
        CVSTPluginPropertyValue value;
        CVSTPluginAdapter* plugin = LoadTestFx(value);
        ASSERT_NE(plugin, nullptr);
        ASSERT_NE(plugin->GetEditor(), nullptr);
        fx.testfx_log_clear();

        CPluginEditorWindow window;
        ASSERT_TRUE(window.SetEditor(plugin->GetEditor(), &info, nullptr));
        // The rectangle sized the window before the editor opened in it.
        EXPECT_EQ(EditCalls(fx),
                  (std::vector<int>{Abi::effEditGetRect, Abi::effEditOpen, Abi::effEditGetRect}));
        window.SetVisible(true);
        PumpFor(20);
        const ::Window top = ws::x11::x_window(window.GetHandle());
        const ::Window child = plugin->GetEditorAdapter()->GetNativeChild();
        ASSERT_NE(top, 0u);
        EXPECT_EQ(Children(top), std::vector<::Window>{child});
        ASSERT_EQ(s_seen.size(), 1u);
        EXPECT_EQ(s_seen[0].ptr, intptr_t(child));
        const ws::Point at = ws::to_screen(window.GetContent()->GetHandle(), ws::Point{0, 0});
        const ws::Point origin = ws::to_screen(window.GetHandle(), ws::Point{0, 0});
        EXPECT_EQ(s_seen[0].window, (SGeometry{true, top, at.x - origin.x, at.y - origin.y, 300, 200}));
        EXPECT_EQ(window.GetClientSize(), C2DSize(300, 200));

        // The 50 ms idle timer; a slow machine only takes longer.
        PumpUntil([&] { return fx.Calls(kTestFxDispatcher, Abi::effEditIdle).size() >= 3; });
        EXPECT_GE(fx.Calls(kTestFxDispatcher, Abi::effEditIdle).size(), 3u);

        // The plug-in announces a size: the window and the child follow.
        EXPECT_EQ(fx.testfx_size_window(420, 260), 1);
        EXPECT_EQ(window.GetClientSize(), C2DSize(420, 260));
        EXPECT_EQ(Geometry(child).w, 420);
        EXPECT_EQ(Geometry(child).h, 260);

        CFakeEditor replacement{{100, 80}};
        fx.testfx_log_clear();
        if (going == EGoing::kWindowClosed)
            window.Destroy();
        else if (going == EGoing::kPluginRemoved)
            window.SetEditor(nullptr, nullptr, nullptr);
        else
            window.SetEditor(&replacement, &info, nullptr);
        EXPECT_EQ(EditCalls(fx), std::vector<int>{Abi::effEditClose});
        ASSERT_EQ(s_seen.size(), 2u);
        EXPECT_EQ(s_seen[1].opcode, Abi::effEditClose);
        EXPECT_TRUE(s_seen[1].window.exists);
        EXPECT_FALSE(Geometry(child).exists);
        EXPECT_EQ(plugin->GetEditorAdapter()->GetNativeChild(), 0u);
        if (going == EGoing::kPluginReplaced)
        {
            EXPECT_TRUE(replacement.isOpen);
            window.SetVisible(true);
            PumpFor(20);
            const ::Window shown = ws::x11::x_window(window.GetHandle());
            EXPECT_NE(shown, 0u);
            EXPECT_TRUE(Children(shown).empty());
        }
        window.SetEditor(nullptr, nullptr, nullptr);
    }
}

// Unloading the plug-in with its editor open closes it inside a window that
// still exists, then takes the window away, leaving the parent empty.
TEST_F(NativeEditorTest, UnloadingClosesTheEditorBeforeItsWindowGoes)
{
    ws::ClassDesc frame;
    frame.name = "native editor test host";
    frame.proc = &ws::default_proc;
    ws::register_class(frame);
    ws::CreateParams params;
    params.class_name = frame.name;
    params.style = ws::styles::popup | ws::styles::visible;
    params.x = params.y = 50;
    params.w = 320;
    params.h = 240;
    const ws::WindowId host = ws::create_window(params);
    ASSERT_NE(host, nullptr);
    {
        auto value = std::make_unique<CVSTPluginPropertyValue>();
        CVSTPluginAdapter* plugin = LoadTestFx(*value);
        ASSERT_NE(plugin, nullptr);
        ASSERT_TRUE(plugin->GetEditor()->Open(host));
        const ::Window child = plugin->GetEditorAdapter()->GetNativeChild();
        EXPECT_EQ(Children(ws::x11::x_window(host)), std::vector<::Window>{child});
        fx.testfx_log_clear();
        value.reset();
        EXPECT_EQ(EditCalls(fx), std::vector<int>{Abi::effEditClose});
        ASSERT_EQ(s_seen.size(), 2u);
        EXPECT_TRUE(s_seen[1].window.exists);
        EXPECT_FALSE(Geometry(child).exists);
    }
    EXPECT_TRUE(Children(ws::x11::x_window(host)).empty());
    ws::destroy_window(host);
}

// Plug-ins that answer badly leave an empty window, with their sizes held
// to the limits, that closes cleanly.
TEST_F(NativeEditorTest, AFailedOrEmptyOpenLeavesAnEmptyWindowThatClosesCleanly)
{
    struct SCase
    {
        const char* name;
        int openAnswer;
        int top, left, bottom, right, valid;
        C2DSize size;
    };
    const SCase cases[] = {
        {"open fails", 0, 0, 0, 120, 160, 1, {160, 120}},
        {"no rectangle", 1, 0, 0, 0, 0, 0, {0, 0}},
        {"reversed rectangle", 0, 500, 400, 10, 20, 1, {0, 0}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        s_seen.clear();
        CVSTPluginPropertyValue value;
        CVSTPluginAdapter* plugin = LoadTestFx(value);
        ASSERT_NE(plugin, nullptr);
        fx.testfx_set_edit_open_answer(c.openAnswer);
        fx.testfx_set_editor_rect(c.top, c.left, c.bottom, c.right, c.valid);
        {
            CPluginEditorWindow window;
            ASSERT_TRUE(window.SetEditor(plugin->GetEditor(), &info, nullptr));
            window.SetVisible(true);
            PumpFor(120);
            EXPECT_EQ(plugin->GetEditor()->GetSize(), c.size);
            const ::Window top = ws::x11::x_window(window.GetHandle());
            const ::Window child = plugin->GetEditorAdapter()->GetNativeChild();
            EXPECT_EQ(Children(top), std::vector<::Window>{child});
            EXPECT_TRUE(Children(child).empty());
            fx.testfx_log_clear();
            window.Destroy();
            EXPECT_EQ(EditCalls(fx), std::vector<int>{Abi::effEditClose});
            EXPECT_FALSE(Geometry(child).exists);
            window.SetEditor(nullptr, nullptr, nullptr);
        }
    }
}

// Debian's dpf plug-ins draw into the window they are handed: after a
// second the editor is not one colour, and not what the generic editor
// shows in its place.
TEST_F(NativeEditorTest, RealPluginsDrawTheirOwnEditors)
{
    TestSupport::TempFolder folder("vandrel-native-editor");
    const std::string skin = folder.Write(
        "generic.xml", "<SKIN><INVISIBLE_PARAM_TOGGLE_SWITCH param_id=\"dsp.input0\" width=\"300\" "
                       "height=\"200\"/></SKIN>");
    for (const char* path : {kThreeBandEQ, kPingPongPan})
    {
        SCOPED_TRACE(path);
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << path << " is not installed (dpf-plugins-vst)";
        ASSERT_TRUE(KeepLoaded(path));
        CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(path, 0));
        Morvo::Audio::Plugin::IAudioPlugin* plugin = PluginOf(value);
        ASSERT_NE(plugin->GetEditor(), nullptr);

        SPicture own, generic;
        {
            CPluginEditorWindow window;
            ASSERT_TRUE(window.SetEditor(plugin->GetEditor(), &plugin->GetInfo(), nullptr));
            window.SetVisible(true);
            PumpFor(1000);
            PinLoadedModules();
            const ::Window top = ws::x11::x_window(window.GetHandle());
            ASSERT_EQ(Children(top).size(), 1u);
            // The plug-in's own window is inside the one it was handed.
            EXPECT_FALSE(Children(Children(top)[0]).empty());
            own = Grab(Children(top)[0]);
            window.Destroy();
            window.SetEditor(nullptr, nullptr, nullptr);
        }
        {
            Morvo::Audio::PluginHost::CGenericPluginEditor editor(*plugin, skin.c_str());
            CPluginEditorWindow window;
            ASSERT_TRUE(window.SetEditor(&editor.GetEditor(), &plugin->GetInfo(), nullptr));
            window.SetVisible(true);
            PumpFor(300);
            generic = Grab(ws::x11::x_window(window.GetHandle()));
            window.Destroy();
            window.SetEditor(nullptr, nullptr, nullptr);
        }
        ASSERT_FALSE(own.pixels.empty());
        EXPECT_GT(ShareDiffering(own, nullptr), 0.05);
        ASSERT_FALSE(generic.pixels.empty());
        EXPECT_GT(ShareDiffering(own, &generic), 0.05);
    }
}

// Closing and reopening leaves no X window behind: the editor window holds
// exactly the one child it hands the plug-in, and the screen ends with the
// windows it started with.
TEST_F(NativeEditorTest, TwentyCyclesOfCloseAndReopenLeaveNoWindowBehind)
{
    if (!std::filesystem::exists(kThreeBandEQ))
        GTEST_SKIP() << kThreeBandEQ << " is not installed (dpf-plugins-vst)";
    ASSERT_TRUE(KeepLoaded(kThreeBandEQ));
    CVSTPluginPropertyValue value;
    ASSERT_TRUE(value.LoadPlugin(kThreeBandEQ, 0));
    Morvo::Audio::Plugin::IAudioPlugin* plugin = PluginOf(value);
    ASSERT_NE(plugin->GetEditor(), nullptr);
    const size_t before = Children(DefaultRootWindow(s_display)).size();
    CPluginEditorWindow window;
    for (int cycle = 0; cycle < 20; ++cycle)
    {
        SCOPED_TRACE(cycle);
        ASSERT_TRUE(window.SetEditor(plugin->GetEditor(), &plugin->GetInfo(), nullptr));
        window.SetVisible(true);
        PumpFor(60);
        if (cycle == 0)
            PinLoadedModules();
        const std::vector<::Window> children = Children(ws::x11::x_window(window.GetHandle()));
        ASSERT_EQ(children.size(), 1u);
        EXPECT_FALSE(Children(children[0]).empty());
        window.Destroy();
        PumpFor(10);
        EXPECT_FALSE(Geometry(children[0]).exists);
    }
    window.SetEditor(nullptr, nullptr, nullptr);
    PumpFor(50);
    EXPECT_EQ(Children(DefaultRootWindow(s_display)).size(), before);
}

} // namespace
} // namespace PluginHostUiTests
