/*
 * Shows a plug-in's editor in a window while an audio thread feeds the instance the demo signal in
 * a loop. RunEditorPresenterCommand reads the options, loads and sets up the plug-in, then calls
 * Open, PumpUntil and Close. The main thread handles windows and the view; the audio thread
 * renders and appends control events to a preallocated array that TakeEvents reads. Closing the
 * window or a stop signal merely sets a flag, so that teardown happens in one place and in a fixed
 * order.
 */
#include "CEditorPresenterRun.h"

#include "CPluginInstance.h"
#include "CPluginModule.h"
#include "CTestProfile.h"
#include "DemoSignal.h"
#include "HostCommandLine.h"
#include "HostOptions.h"
#include "InstanceSetUp.h"
#include "StopSignals.h"

#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/window.h"
#include "ws/x11.h"

#include <chrono>
#include <cstdlib>
#include <ostream>

namespace VandrelHost
{
namespace
{

constexpr int kBlock = 512;
// Where the editor's client area goes on the screen; room above it for a
// window manager's title bar.
constexpr int kClientX = 96;
constexpr int kClientY = 96;
// 65536 events, allocated before the audio thread starts; later events are dropped once the array
// is full.
constexpr size_t kEventCapacity = 1 << 16;
constexpr const char* kHostClass = "vandrel-host editor frame";
// Open stores the run's pointer under this name and HostWindowProc looks it up, so both must use
// the same key.
constexpr const char* kRunProperty = "vandrel-host editor run";

// Prints the reason and returns the exit code, so that callers can report and leave in one
// statement.
int Fail(std::ostream& err, const std::string& message, int code = kExitBadInput)
{
    err << "vandrel-host: " << message << '\n';
    return code;
}

} // namespace

CEditorPresenterRun::~CEditorPresenterRun()
{
    Close();
}

intptr_t CEditorPresenterRun::HostWindowProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    // A close box or the window manager asks; the run closes the view
    // before the window goes.
    if (code == ws::msg::close)
    {
        // The property is missing until Open has set it; a close request before that is swallowed.
        // Returning 0 without the default handling keeps the window alive for Close.
        if (auto* run = static_cast<CEditorPresenterRun*>(ws::prop(window, kRunProperty)))
            run->m_closeRequested = true;
        return 0;
    }
    return ws::default_proc(window, code, p1, p2);
}

// Creates the window, attaches the view to it and starts the audio thread last, when the event
// array has its final size. On failure no audio thread is running.
bool CEditorPresenterRun::Open(const std::string& title, std::string& error)
{
    RTKRect16 rect{};
    if (m_instance.ViewRect(rect) != RTK_OK || rect.right <= rect.left || rect.bottom <= rect.top)
    {
        error = "the plug-in has no editor to show";
        return false;
    }
    ws::ClassDesc frame;
    frame.name = kHostClass;
    frame.proc = &HostWindowProc;
    ws::register_class(frame); // 0 when registered before
    const uint32_t style = ws::styles::caption | ws::styles::sys_menu | ws::styles::clip_children;
    // The plug-in's size is for the client area, so the frame is added around it. An 800 by 600
    // view gives a client area from (96, 96) to (896, 696), and the outer rectangle is what
    // create_window receives.
    const ws::Rect outer = ws::frame_for_client(
        ws::Rect{kClientX, kClientY, kClientX + rect.right - rect.left, kClientY + rect.bottom - rect.top},
        style, 0, false);
    ws::CreateParams params;
    params.class_name = kHostClass;
    params.title = title;
    params.style = style;
    params.x = outer.left;
    params.y = outer.top;
    params.w = outer.right - outer.left;
    params.h = outer.bottom - outer.top;
    m_window = ws::create_window(params);
    if (!m_window)
    {
        error = "cannot create the editor's window";
        return false;
    }
    // `this` is stored as a bare pointer, so the run must outlive the window; the destructor
    // ensures that through Close.
    ws::set_prop(m_window, kRunProperty, this);
    // The view must exist before it can be given a window to draw in.
    if (m_instance.CreateView() != RTK_OK || m_instance.SetViewPort(m_window) != RTK_OK)
    {
        error = "the plug-in refused to open its editor";
        Close();
        return false;
    }
    m_viewOpen = true;
    ws::show(m_window, ws::sw::show);
    m_events.resize(kEventCapacity);
    m_stopAudio = false;
    m_audio = std::thread([this] { AudioLoop(); });
    return true;
}

// Runs until m_stopAudio is set, testing it once per block, so joining the thread can take about
// one block.
void CEditorPresenterRun::AudioLoop()
{
    const std::vector<float> demo = MakeDemoSignal();
    const size_t frames = demo.size() / kDemoChannels;
    // All buffers are made before the loop, so the loop itself allocates nothing for them.
    std::vector<float> in[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    const float* inPointers[2] = {in[0].data(), in[1].data()};
    float* outPointers[2] = {out[0].data(), out[1].data()};
    RTKControlEvent scratch[64];
    size_t at = 0;
    const auto blockTime = std::chrono::duration<double>(kBlock / kDemoSampleRate);
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t block = 0; !m_stopAudio; ++block)
    {
        // The position wraps at the end of the demo, even in the middle of a block, so the signal
        // repeats without a gap.
        for (int f = 0; f < kBlock; ++f, at = (at + 1) % frames)
        {
            in[0][size_t(f)] = demo[at * kDemoChannels];
            in[1][size_t(f)] = demo[at * kDemoChannels + 1];
        }
        m_instance.Render(inPointers, outPointers, kBlock);
        // Control numbers start at 1, so zero means that no control is watched. The value is read
        // here, right after the block that may have changed it.
        if (m_watched > 0)
            m_watchedValue = m_instance.Value(m_watched);
        // Reads until the queue is empty, even when m_events is full, so that the plug-in's queue
        // does not fill up.
        for (int got; (got = m_instance.ReadEvents(scratch, 64)) > 0;)
        {
            size_t count = m_eventCount.load(std::memory_order_relaxed);
            for (int i = 0; i < got && count < m_events.size(); ++i)
                m_events[count++] = scratch[i];
            // The release store publishes the count only after the entries are written. TakeEvents
            // loads it with acquire, so it never sees an entry that is still being filled.
            m_eventCount.store(count, std::memory_order_release);
        }
        // Each deadline is counted from the start rather than from the previous wake-up, so late
        // wake-ups do not add up to drift.
        ++m_blocks;
        // Paced to real time; the output is dropped.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                                  blockTime * double(block + 1)));
    }
}

std::vector<RTKControlEvent> CEditorPresenterRun::TakeEvents()
{
    // Returns only the events added since the last call: with 10 taken and 25 stored, it copies
    // entries 10 to 24. m_eventsTaken has no synchronisation, so calls must come from one thread.
    const size_t count = m_eventCount.load(std::memory_order_acquire);
    std::vector<RTKControlEvent> taken(m_events.begin() + long(m_eventsTaken),
                                       m_events.begin() + long(count));
    m_eventsTaken = count;
    return taken;
}

// Returns true when `done` is met and false when the run should end. `done` is tested first, so it
// wins if both happen in one pass; an empty function runs until the window closes or the stop flag
// is set.
bool CEditorPresenterRun::PumpUntil(const std::function<bool()>& done, const volatile std::sig_atomic_t* stop)
{
    for (;;)
    {
        ws::pump();
        if (done && done())
            return true;
        if (m_closeRequested || !ws::is_window(m_window) || (stop && *stop))
            return false;
        ws::wait();
    }
}

// The audio thread is joined first so that nothing renders while the view goes, and the view goes
// before the window it draws in. Each step tests and resets its own state, so the destructor can
// call this again after an explicit Close.
void CEditorPresenterRun::Close()
{
    if (m_audio.joinable())
    {
        m_stopAudio = true;
        m_audio.join();
    }
    if (m_viewOpen)
    {
        m_instance.ClearViewPort();
        m_instance.DestroyView();
        m_viewOpen = false;
    }
    if (m_window && ws::is_window(m_window))
        ws::destroy_window(m_window);
    m_window = nullptr;
    ws::pump();
}

int RunEditorPresenterCommand(const std::vector<std::string>& commandLine, std::ostream& out,
                              std::ostream& err)
{
    // A copy, because TakeHostOptions removes the host's own options, leaving the command's name
    // first.
    std::vector<std::string> args = commandLine;
    SHostOptions options;
    std::string error;
    if (!TakeHostOptions(args, options, &error))
        return Fail(err, error);
    if (!options.profile.empty() && !UseProfileFolder(options.profile, &error))
        return Fail(err, error);
    if (args.empty() || args[0] != "editor")
        return Fail(err, "expected the editor command");
    if (args.size() >= 2 && args[1] == "--help")
    {
        out << "usage: vandrel-host editor [--state FILE] [--preset NAME|FILE] [--set \"Name=value\"]...\n"
               "  opens the plug-in's editor in a window on the X display and renders gen:demo\n"
               "  until the window is closed; with --png FILE it writes the editor as an image\n";
        return kExitSuccess;
    }
    SInstanceSetUp setUp;
    for (size_t i = 1; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        if (arg != "--state" && arg != "--preset" && arg != "--set")
            return Fail(err, "unknown option \"" + arg + "\" (see vandrel-host editor --help)");
        if (i + 1 >= args.size())
            return Fail(err, arg + " needs a value");
        // The next argument is taken as the value whatever it looks like. A repeated --state or
        // --preset replaces the earlier one, while each --set is added in order.
        const std::string& value = args[++i];
        if (arg == "--state")
            setUp.state = value;
        else if (arg == "--preset")
            setUp.preset = value;
        else
            setUp.settings.push_back(value);
    }
    // From here on a signal only asks the run to stop, even while the
    // plug-in still loads.
    CatchStopSignals();
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        return Fail(err,
                    "editor needs an X display (DISPLAY is not set); use --png FILE to write it as an image");
    // Before the plug-in loads: its windows appear on the display.
    if (!ws::x11::install(nullptr, &error))
        return Fail(err, error + "; use --png FILE to write the editor as an image");

    int openCode = kExitSuccess;
    std::unique_ptr<CPluginModule> module = OpenPlugin(options, err, openCode);
    if (!module)
        return openCode;
    // Prefers a type with two inputs and two outputs, which suits the stereo buffers of the audio
    // loop; otherwise the first type is used.
    const int stereo = module->FindType(2, 2);
    std::unique_ptr<CPluginInstance> instance = module->Create(stereo >= 0 ? stereo : 0);
    if (!instance)
        return Fail(err, "the plug-in refused to create an instance", kExitEffectFailed);
    // Applied before the window opens and audio starts, so the editor first appears with the
    // requested settings.
    if (const int code = ApplySetUp(*instance, setUp, error); code != kExitSuccess)
        return Fail(err, error, code);

    const std::string& names = module->ProductNames();
    // Only the first line becomes the title: "One\nTwo" gives "One". Without a line break, the
    // whole string is used.
    const std::string title = names.substr(0, names.find('\n'));
    {
        // The run holds a reference to the instance, so this scope ends it before the instance is
        // released, and the instance goes before its module.
        CEditorPresenterRun run(*instance);
        if (!run.Open(title, error))
            return Fail(err, error, kExitEffectFailed);
        // With no condition to wait for, this returns only when the window closes or a stop signal
        // arrives; both count as success.
        run.PumpUntil({}, &StopRequested());
        run.Close();
    }
    instance.reset();
    return kExitSuccess;
}

} // namespace VandrelHost
