// The editor in a real window under Xvfb, driven with real X input: a test
// skin with one knob bound to "Drive", dragged through the X server, the
// presenter and the window system's input pipeline as a user drags it.
#include "CEditorPresenterRun.h"
#include "support/HostTestEnvironment.h"

#include "ws/x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

using HostTests::Plugin;
using VandrelHost::CEditorPresenterRun;

namespace
{

namespace fs = std::filesystem;

constexpr int kKnob = 40;
constexpr int kFrames = 64;
// The editor's client area on the screen (CEditorPresenterRun places it).
constexpr int kClientX = 96;
constexpr int kClientY = 96;

fs::path SkinFolder()
{
    return fs::path(HostTests::ProfileFolder()) / "smoke-skin";
}

fs::path GlobalSettingsFile()
{
    return fs::path(HostTests::ProfileFolder()) / ".config" / "Ombrel Audio" / "OM Vandrel RTAS" /
           "global.pref";
}

// The presenter, installed once for the process: every suite here runs on
// the main thread.
bool InstallPresenter(std::string& error)
{
    return ws::x11::installed() || ws::x11::install(nullptr, &error);
}

// A vertical strip of frames, each its own colour.
void WriteKnobStrip(const fs::path& path)
{
    cairo_surface_t* strip = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kKnob, kKnob * kFrames);
    cairo_t* cr = cairo_create(strip);
    for (int f = 0; f < kFrames; ++f)
    {
        cairo_set_source_rgb(cr, f / double(kFrames - 1), 0.2, 1.0 - f / double(kFrames - 1));
        cairo_rectangle(cr, 0, f * kKnob, kKnob, kKnob);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    cairo_surface_write_to_png(strip, path.c_str());
    cairo_surface_destroy(strip);
}

// The knob's pixels of a root grab, row by row.
std::vector<uint32_t> KnobPixels(const std::string& png)
{
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    std::vector<uint32_t> pixels;
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
    {
        const unsigned char* data = cairo_image_surface_get_data(image);
        const int stride = cairo_image_surface_get_stride(image);
        for (int y = kClientY; y < kClientY + kKnob; ++y)
            for (int x = kClientX; x < kClientX + kKnob; ++x)
                pixels.push_back(*reinterpret_cast<const uint32_t*>(data + y * stride + x * 4) & 0xFFFFFF);
    }
    cairo_surface_destroy(image);
    return pixels;
}

class EditorPresenterSmokeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(InstallPresenter(error)) << error;
        fs::create_directories(SkinFolder());
        WriteKnobStrip(SkinFolder() / "knob.png");
        std::ofstream(SkinFolder() / "knob.xml") << "<SKIN margin=\"0\" spacing=\"0\"><IMAGE_PARAM_KNOB "
                                                    "param_id=\"dsp.input60\" image=\"knob.png\" "
                                                    "images_count=\"64\"/></SKIN>";
        fs::create_directories(GlobalSettingsFile().parent_path());
        std::ofstream(GlobalSettingsFile())
            << "<?xml version=\"1.0\"?>\n<GlobalSettings version=\"1\" skinFile=\""
            << (SkinFolder() / "knob.xml").string() << "\"/>\n";
        ASSERT_TRUE(Plugin().Reload(&error)) << error;
    }
};

TEST_F(EditorPresenterSmokeTest, DraggingTheKnobWithRealInputReachesTheKitTheAudioThreadAndTheScreen)
{
    std::unique_ptr<VandrelHost::CPluginInstance> instance = HostTests::NewStereoInstance();
    ASSERT_NE(instance, nullptr);
    const int drive = instance->FindControl("Drive");
    ASSERT_GT(drive, 0);
    const int32_t before = instance->Value(drive);

    CEditorPresenterRun run(*instance);
    run.WatchControl(drive);
    std::string error;
    ASSERT_TRUE(run.Open("smoke", error)) << error;
    // Some audio has run and the first paint has reached the screen.
    ASSERT_TRUE(run.PumpUntil([&] { return run.BlocksRendered() >= 8; }));
    const std::string beforePng = (SkinFolder() / "before.png").string();
    const std::string afterPng = (SkinFolder() / "after.png").string();
    ASSERT_TRUE(ws::x11::grab_root_png(beforePng));

    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    const int x = kClientX + kKnob / 2;
    const int y = kClientY + kKnob / 2;
    // Each step is read before the next is sent, as a hand moves.
    const auto send = [&](const std::function<void()>& act)
    {
        act();
        XSync(d, False);
        const uint64_t block = run.BlocksRendered();
        run.PumpUntil([&] { return run.BlocksRendered() > block; });
    };
    send([&] { XTestFakeMotionEvent(d, -1, x, y, CurrentTime); });
    send([&] { XTestFakeButtonEvent(d, 1, True, CurrentTime); });
    for (int step = 1; step <= 6; ++step)
        send([&] { XTestFakeMotionEvent(d, -1, x, y - 10 * step, CurrentTime); });
    send([&] { XTestFakeButtonEvent(d, 1, False, CurrentTime); });
    XCloseDisplay(d);

    // The set reaches the kit on the plug-in's own time, after the release
    // may have; wait for both, a few seconds at most.
    std::vector<uint32_t> kinds;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    run.PumpUntil(
        [&]
        {
            for (const RTKControlEvent& e : run.TakeEvents())
                if (e.control == drive)
                    kinds.push_back(e.kind);
            const bool released =
                std::find(kinds.begin(), kinds.end(), uint32_t(RTK_EV_RELEASE)) != kinds.end();
            const bool set = std::find(kinds.begin(), kinds.end(), uint32_t(RTK_EV_SET)) != kinds.end();
            return (released && set) || std::chrono::steady_clock::now() > deadline;
        });
    ASSERT_NE(std::find(kinds.begin(), kinds.end(), uint32_t(RTK_EV_RELEASE)), kinds.end());
    const int32_t after = instance->Value(drive);
    EXPECT_NE(after, before);
    ASSERT_GE(kinds.size(), 3u);
    EXPECT_EQ(kinds.front(), uint32_t(RTK_EV_TOUCH));
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), uint32_t(RTK_EV_SET)), kinds.end());
    // The next block the audio thread renders sees the new value.
    EXPECT_TRUE(run.PumpUntil([&] { return run.WatchedValue() == after; }));

    ASSERT_TRUE(run.PumpUntil(
        [&] { return ws::x11::grab_root_png(afterPng) && KnobPixels(afterPng) != KnobPixels(beforePng); }));
    run.Close();
}

} // namespace

namespace
{

// A mapped override-redirect window: the presenter's popup menu.
::Window FindPopup(Display* d)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    ::Window found = 0;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count && !found; ++i)
        {
            XWindowAttributes a{};
            if (XGetWindowAttributes(d, children[i], &a) && a.override_redirect && a.map_state == IsViewable)
                found = children[i];
        }
        XFree(children);
    }
    return found;
}

// The mapped top-level X window of the given client size, if any.
bool HasWindowOfSize(Display* d, int width, int height)
{
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    bool found = false;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count && !found; ++i)
        {
            XWindowAttributes a{};
            found = XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
                    a.width == width && a.height == height;
        }
        XFree(children);
    }
    return found;
}

// The product's own skin, as a fresh profile opens it.
class EditorPresenterProductSkinTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(InstallPresenter(error)) << error;
        fs::remove(GlobalSettingsFile());
        ASSERT_TRUE(Plugin().Reload(&error)) << error;
    }
};

TEST_F(EditorPresenterProductSkinTest, OpensAtItsSizeAndARightClickShowsTheMainMenuThatEscapeCloses)
{
    std::unique_ptr<VandrelHost::CPluginInstance> instance = HostTests::NewStereoInstance();
    ASSERT_NE(instance, nullptr);
    CEditorPresenterRun run(*instance);
    std::string error;
    ASSERT_TRUE(run.Open("product skin", error)) << error;
    ASSERT_TRUE(run.PumpUntil([&] { return run.BlocksRendered() >= 8; }));

    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(HasWindowOfSize(d, 1200, 720));
    const std::string grab = (SkinFolder() / "product.png").string();
    ASSERT_TRUE(ws::x11::grab_root_png(grab));
    cairo_surface_t* image = cairo_image_surface_create_from_png(grab.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    const auto pixel = [&](int x, int y)
    {
        return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    };
    bool uniform = true;
    for (int y = kClientY; y < kClientY + 720 && uniform; y += 7)
        for (int x = kClientX; x < 1280 && uniform; x += 7)
            uniform = pixel(x, y) == pixel(kClientX, kClientY);
    cairo_surface_destroy(image);
    EXPECT_FALSE(uniform);

    // Another client watches for the menu and answers it with Escape, as
    // the editor's thread runs the menu.
    std::atomic<bool> menuSeen{false};
    std::atomic<bool> userDone{false};
    std::thread user(
        [&]
        {
            Display* other = XOpenDisplay(nullptr);
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (other && !menuSeen && std::chrono::steady_clock::now() < deadline)
                menuSeen = FindPopup(other) != 0;
            if (other)
            {
                XTestFakeKeyEvent(other, XKeysymToKeycode(other, XK_Escape), True, CurrentTime);
                XTestFakeKeyEvent(other, XKeysymToKeycode(other, XK_Escape), False, CurrentTime);
                XSync(other, False);
                XCloseDisplay(other);
            }
            userDone = true;
        });
    // An empty spot of the header, between the preset buttons and "Undo".
    XTestFakeMotionEvent(d, -1, kClientX + 760, kClientY + 28, CurrentTime);
    XTestFakeButtonEvent(d, 3, True, CurrentTime);
    XTestFakeButtonEvent(d, 3, False, CurrentTime);
    XSync(d, False);
    run.PumpUntil([&] { return userDone.load(); });
    user.join();
    EXPECT_TRUE(menuSeen);

    // The menu has gone and the editor still answers.
    const uint64_t blocks = run.BlocksRendered();
    EXPECT_TRUE(run.PumpUntil([&] { return run.BlocksRendered() > blocks + 4; }));
    EXPECT_EQ(FindPopup(d), 0u);
    EXPECT_TRUE(HasWindowOfSize(d, 1200, 720));
    XCloseDisplay(d);
    run.Close();
}

} // namespace
