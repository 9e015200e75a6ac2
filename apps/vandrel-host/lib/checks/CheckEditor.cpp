// The editor through the host kit, as a host drives it: opened, resized and
// closed many times, now and then while audio renders, with nothing left
// behind; and an edit made with the mouse must reach the audio thread.
#include "CEditorHost.h"
#include "CHostViewServices.h"
#include "Checks.h"
#include "DemoSignal.h"

#include "ws/codes.h"
#include "ws/host.h"
#include "ws/input.h"
#include "ws/window.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace VandrelHost::Checks
{

namespace
{

// Opens and closes a plug-in's editor many times on one instance and compares the windows,
// classes, timers, threads and descriptors left over with the count after the first cycle.
// CheckEditor calls RunCycle, on even cycles with a CBackgroundRender playing the demo signal, and
// stops at the first failure. If the cycles pass, CheckDragReachesRender drags the mouse over
// another instance's editor while a reference with untouched controls renders beside it. The first
// block where the two outputs differ shows when an edit reached the audio thread. Progress crosses
// threads through atomics, the fault text through the join in Stop.
constexpr double kRate = kDemoSampleRate;
constexpr int kBlock = 512;
constexpr int kGrid = 24;
constexpr int kDragPixels = 40;
// Blocks after a change within which render must show it.
constexpr int64_t kJudgeBlocks = 8;

// What an open editor may leave behind.
struct SLeftovers
{
    size_t windows = 0;
    size_t classes = 0;
    size_t timers = 0;
    int threads = 0;
    int descriptors = 0;
};

SLeftovers CountNow()
{
    // Initialised by position, so the order here must follow the fields of SLeftovers.
    return {ws::window_count(), ws::class_count(), ws::timer_count(), CountThreads(), CountDescriptors()};
}

// Lists the counts that grew, or gives an empty text when none did; a count that fell is ignored.
// Going from 2 windows and 5 threads to 3 windows and 5 threads gives "1 ws windows".
std::string MoreThan(const SLeftovers& now, const SLeftovers& base)
{
    std::string text;
    const auto add = [&](long long more, const char* what)
    {
        if (more > 0)
            text += (text.empty() ? "" : ", ") + std::to_string(more) + " " + what;
    };
    // The casts make the difference signed: as size_t, one window fewer would wrap round to a huge
    // surplus.
    add((long long)now.windows - (long long)base.windows, "ws windows");
    add((long long)now.classes - (long long)base.classes, "window classes");
    add((long long)now.timers - (long long)base.timers, "window timers");
    add(now.threads - base.threads, "threads");
    add(now.descriptors - base.descriptors, "file descriptors");
    return text;
}

// A joined thread can stay listed in /proc/self/task for a moment after
// the join returns; give what was released that moment before counting it.
SLeftovers CountSettled(const SLeftovers& base)
{
    SLeftovers now = CountNow();
    // Ends as soon as nothing exceeds the base, else after 40 waits of 5 ms, at least 200 ms. A
    // real leftover outlasts the wait and is still in the counts returned.
    for (int tries = 0; tries < 40 && !MoreThan(now, base).empty(); ++tries)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        now = CountNow();
    }
    return now;
}

// gen:demo at its own rate, looped by the renderer.
CTestSignal DemoTestSignal()
{
    const std::vector<float> demo = MakeDemoSignal();
    const int64_t frames = int64_t(demo.size()) / kDemoChannels;
    // The generated content does not matter, as the loop below overwrites both channels in every
    // frame; the constructor is used here for its length.
    CTestSignal signal(kRate, frames, 0, true);
    for (int64_t i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            signal.Set(c, i, demo[size_t(i * kDemoChannels + c)]);
    return signal;
}

// Renders gen:demo in blocks of 512 on the validation's audio thread until
// stopped; with a reference instance it renders that beside, on the same
// input, and remembers the first block where the two differ. It leaves the
// last kit call alone, which names the main thread's view calls.
class CBackgroundRender
{
public:
    // Keeps references to the instances and the signal, which must outlive this object. Without a
    // reference instance the second set of buffers is sized on the main one and stays unused.
    CBackgroundRender(CPluginInstance& main, CPluginInstance* reference, const CTestSignal& signal,
                      int outputs)
        : m_main(main), m_reference(reference), m_signal(signal), m_outputs(outputs),
          m_mainBuffers(main, kBlock), m_referenceBuffers(reference ? *reference : main, kBlock)
    {
    }
    // Joins the thread, which works on this object's members, before they go.
    ~CBackgroundRender() { Stop(); }
    CBackgroundRender(const CBackgroundRender&) = delete;
    CBackgroundRender& operator=(const CBackgroundRender&) = delete;

    // Can be called again after Stop. The block count, the signal position and the first
    // difference carry on from the last run, so block numbers taken before a restart can still be
    // compared with later ones.
    void Start()
    {
        // Assigning to a std::thread that is still joinable ends the program, so an earlier run is
        // joined first.
        Stop();
        m_stop = false;
        m_ended = false;
        // RunOnAudioThread waits for its job to end. The extra thread does that waiting, which
        // leaves the main thread free to work the editor.
        m_thread = std::thread([this] { RunOnAudioThread([this] { Loop(); }); });
    }
    // Empty, or why render stopped on its own.
    std::string Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        // A plain string is enough here: the loop writes it, and it is read after the join.
        return m_fault;
    }
    int64_t Blocks() const { return m_blocks.load(); }
    int64_t FirstDifference() const { return m_firstDifference.load(); }
    // False when render ended first.
    bool WaitForBlocks(int64_t count) const
    {
        while (m_blocks.load() < count)
        {
            // Without this check a render that broke off would leave the caller polling for blocks
            // that will not come.
            if (m_ended.load())
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

private:
    void Loop()
    {
        while (!m_stop.load())
        {
            m_mainBuffers.Prepare(m_signal, m_at, kBlock);
            if (!m_main.Render(m_mainBuffers.In(), m_mainBuffers.Out(), kBlock))
            {
                m_fault = "the plug-in refused to render";
                break;
            }
            // Leaves before the block is counted, so m_blocks holds just the blocks that rendered
            // without a fault.
            if (m_fault = m_mainBuffers.Fault(kBlock, m_outputs); !m_fault.empty())
                break;
            if (m_reference)
            {
                m_referenceBuffers.Prepare(m_signal, m_at, kBlock);
                m_reference->Render(m_referenceBuffers.In(), m_referenceBuffers.Out(), kBlock);
                // Compares bit for bit, so the smallest deviation counts. The number stored is
                // that of the current block, counted from 0, because m_blocks goes up only after
                // this. Once it is set, later differences leave it alone.
                for (int c = 0; c < m_outputs; ++c)
                    if (m_firstDifference.load() < 0 &&
                        std::memcmp(m_mainBuffers.Output(c), m_referenceBuffers.Output(c),
                                    sizeof(float) * kBlock) != 0)
                        m_firstDifference = m_blocks.load();
            }
            // Starts over once the next block would begin at or past the end. With 1200 frames the
            // blocks begin at 0, 512 and 1024, and Prepare fills the last one up with zeros.
            m_at = m_at + kBlock >= m_signal.Frames() ? 0 : m_at + kBlock;
            m_blocks.fetch_add(1);
            // Faster than real time, yet slow enough for the main thread to
            // meet render mid-block.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        m_ended = true;
    }

    CPluginInstance& m_main;
    CPluginInstance* m_reference;
    const CTestSignal& m_signal;
    const int m_outputs;
    CBlockBuffers m_mainBuffers;
    CBlockBuffers m_referenceBuffers;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_ended{false};
    std::atomic<int64_t> m_blocks{0};
    // -1 means that the outputs have not differed so far.
    std::atomic<int64_t> m_firstDifference{-1};
    int64_t m_at = 0;
    std::string m_fault;
};

// The child's rectangle in the host's client coordinates: the top left corner is converted and the
// size carried over unchanged.
ws::Rect ClientRectOf(ws::WindowId host, ws::WindowId child)
{
    const ws::Rect outer = ws::window_rect(child);
    const ws::Point topLeft = ws::to_client(host, ws::Point{outer.left, outer.top});
    return {topLeft.x, topLeft.y, topLeft.x + (outer.right - outer.left),
            topLeft.y + (outer.bottom - outer.top)};
}

// The window-size tokens since `seen`: each well laid out, and the host's
// window then at the view's size.
void CheckTokens(CCheckContext& context, CEditorHost& host, size_t& seenTokens, size_t& seenErrors,
                 const std::string& at)
{
    // The two counters belong to the caller and move on with each call, so an error is reported
    // once, under the step where it turned up. They have to start at 0 after ClearRecords.
    const CHostViewServices& services = host.Instance().ViewServices();
    for (size_t i = seenErrors; i < services.Errors().size(); ++i)
        context.Fail(at + services.Errors()[i]);
    seenErrors = services.Errors().size();
    // With no new token there is no size to compare, and the check ends here.
    if (services.Tokens().size() == seenTokens)
        return;
    seenTokens = services.Tokens().size();
    int width = 0;
    int height = 0;
    if (!host.ViewSize(width, height))
        return context.Fail(at + "the plug-in sent a window-size token, then viewSize answered no view");
    const ws::Rect client = ws::client_rect(host.Window());
    if (client.right != width || client.bottom != height)
        context.Fail(at + "the host window is " + std::to_string(client.right) + " x " +
                     std::to_string(client.bottom) + " after a window-size token, viewSize " +
                     std::to_string(width) + " x " + std::to_string(height));
}

// The editor painted into the host's window is not one colour.
void CheckSnapshot(CCheckContext& context, CEditorHost& host, const std::string& at)
{
    SetLastKitCall("the editor's paint (ws paint_now)");
    ws::paint_now(host.Window());
    cairo_surface_t* image = ws::backing_store(host.Window());
    if (!image)
        return context.Fail(at + "the host window has no image after painting");
    const ws::WindowId editor = host.Editor();
    ws::Rect area = editor ? ClientRectOf(host.Window(), editor) : ws::client_rect(host.Window());
    // Clips the editor to the image, since a window placed partly outside it would make the loop
    // read beyond the pixel data.
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    area.right = std::min(area.right, cairo_image_surface_get_width(image));
    area.bottom = std::min(area.bottom, cairo_image_surface_get_height(image));
    const unsigned char* data = cairo_image_surface_get_data(image);
    const int stride = cairo_image_surface_get_stride(image);
    // Stays true when the clipped area is empty or the image has no data, so both of these fail as
    // well.
    bool uniform = true;
    uint32_t first = 0;
    for (int y = area.top; y < area.bottom && uniform && data; ++y)
        for (int x = area.left; x < area.right; ++x)
        {
            uint32_t pixel;
            // A row takes stride bytes and a pixel 4: with a stride of 1600, pixel (3, 2) begins
            // at byte 3212. The copy avoids reading the bytes through a pointer of another type.
            std::memcpy(&pixel, data + size_t(y) * size_t(stride) + size_t(x) * 4, sizeof pixel);
            if (y == area.top && x == area.left)
                first = pixel;
            else if (pixel != first)
            {
                uniform = false;
                break;
            }
        }
    // Gives back the surface taken from backing_store; the pixels must not be read after this.
    cairo_surface_destroy(image);
    if (uniform)
        context.Fail(at + "the editor's image is uniform (" + std::to_string(area.right - area.left) + " x " +
                     std::to_string(area.bottom - area.top) + " pixels of one colour)");
}

// One host's open-pump-resize-close cycle.
void RunCycle(CCheckContext& context, CPluginInstance& instance, int cycle)
{
    const std::string at = "cycle " + std::to_string(cycle) + ": ";
    // Empties the records of earlier cycles, so that the two counters below can start at 0.
    instance.ViewServices().ClearRecords();
    size_t tokens = 0;
    size_t errors = 0;
    CEditorHost host(instance);
    std::string why;
    if (host.Open(why) != RTK_OK)
        return context.Fail(at + why);
    host.Pump(100);
    CheckTokens(context, host, tokens, errors, at);

    // The host's frame grows, the port moves, and the editor goes where
    // the origin says: an origin above and left of the window shifts it in.
    const ws::Rect outer = ws::window_rect(host.Window());
    // Grows by 16, 24 and 8 pixels in turn from cycle 1 on, so that successive cycles resize by
    // different amounts.
    const int grow = 8 * (1 + cycle % 3);
    ws::set_pos(host.Window(), nullptr,
                ws::Rect{outer.left, outer.top, outer.right + grow, outer.bottom + grow},
                ws::pos::no_move | ws::pos::no_zorder | ws::pos::no_activate);
    // The origins repeat after 12 cycles. Cycle 5 gives V = -8 and H = -6, so the editor must sit
    // at left 6, top 8; in cycle 12 both are 0.
    const int16_t originV = int16_t(-4 * (cycle % 3));
    const int16_t originH = int16_t(-6 * (cycle % 4));
    SetLastKitCall("viewSetPort");
    if (const int32_t set = instance.SetViewPort(host.Window(), originV, originH); set != RTK_OK)
        return context.Fail(at + "viewSetPort(1) with a new origin answered " + std::to_string(set));
    host.Pump(20);
    // The origin is given as (V, H) and the position as (left, top), so the order swaps: left must
    // be -originH and top -originV.
    if (const ws::WindowId editor = host.Editor(); !editor)
        context.Fail(at + "the editor put no window into the port");
    else if (const ws::Rect placed = ClientRectOf(host.Window(), editor);
             placed.left != -originH || placed.top != -originV)
        context.Fail(at + "with the origin (" + std::to_string(originV) + ", " + std::to_string(originH) +
                     ") the editor sits at (" + std::to_string(placed.left) + ", " +
                     std::to_string(placed.top) + "), not (" + std::to_string(-originH) + ", " +
                     std::to_string(-originV) + ")");
    CheckTokens(context, host, tokens, errors, at);
    if (cycle % 5 == 0)
        CheckSnapshot(context, host, at);
    // Closed here rather than left to the end of the scope, so that errors and tokens recorded
    // while closing are still checked.
    host.Close();
    CheckTokens(context, host, tokens, errors, at);
}

// Index n - 1 holds control n, which the drag check turns back into a control number.
std::vector<int32_t> Values(const CPluginInstance& instance)
{
    std::vector<int32_t> values;
    for (int n = 1; n <= instance.ControlCount(); ++n)
        values.push_back(instance.Value(n));
    return values;
}

// Presses at the point, moves up in steps of 10 to 40 pixels, and releases there. Pumping after
// each input lets the editor handle it before the next one comes.
void Drag(CEditorHost& host, ws::Point client)
{
    // The input calls take screen positions, while the caller's point is in the host window's
    // client area.
    const ws::Point screen = ws::to_screen(host.Window(), client);
    ws::input::mouse_move(screen);
    host.Pump(10);
    ws::input::mouse_button(ws::input::Button::left, true);
    host.Pump(10);
    for (int moved = 10; moved <= kDragPixels; moved += 10)
    {
        ws::input::mouse_move(ws::Point{screen.x, screen.y - moved});
        host.Pump(10);
    }
    ws::input::mouse_button(ws::input::Button::left, false);
    host.Pump(30);
}

std::string EventText(const std::vector<RTKControlEvent>& events, int control)
{
    static const char* const kKinds[] = {"?", "touch", "set", "release", "latency"};
    std::string text;
    for (const RTKControlEvent& event : events)
        if (event.control == control)
            text += std::string(text.empty() ? "" : ", ") + kKinds[std::min<uint32_t>(event.kind, 4)];
    return text.empty() ? "none" : text;
}

// Looks for the three kinds in order among the control's events and passes over others in between:
// touch, set, set, release is accepted, touch, release, set is not. Counting up with ++expected
// relies on the three constants being consecutive.
bool TouchSetRelease(const std::vector<RTKControlEvent>& events, int control)
{
    uint32_t expected = RTK_EV_TOUCH;
    for (const RTKControlEvent& event : events)
        if (event.control == control && event.kind == expected && expected <= RTK_EV_RELEASE)
            ++expected;
    return expected > RTK_EV_RELEASE;
}

// Whether setting the control from the host changes what gen:demo renders
// into, judged on two fresh instances.
bool Audible(CCheckContext& context, const CTestSignal& demo, int control, int32_t from, int32_t to)
{
    std::unique_ptr<CPluginInstance> before = context.Create(kRate, kBlock);
    std::unique_ptr<CPluginInstance> after = context.Create(kRate, kBlock);
    if (!before || !after)
        return false;
    // The two instances differ in this one control, so a difference in output comes from it,
    // provided the plug-in renders the same input alike on both.
    before->Set(control, from);
    after->Set(control, to);
    CBlockBuffers a(*before, kBlock);
    CBlockBuffers b(*after, kBlock);
    const int outputs = context.MainOutputs();
    bool differ = false;
    RunOnAudioThread(
        [&]
        {
            // Renders up to 32 blocks (16384 frames) from the start of the demo, four times
            // kJudgeBlocks, and stops at the first difference.
            for (int64_t at = 0; at < kBlock * 4 * kJudgeBlocks && !differ; at += kBlock)
            {
                a.Prepare(demo, at, kBlock);
                b.Prepare(demo, at, kBlock);
                before->Render(a.In(), a.Out(), kBlock);
                after->Render(b.In(), b.Out(), kBlock);
                for (int c = 0; c < outputs; ++c)
                    differ = differ || std::memcmp(a.Output(c), b.Output(c), sizeof(float) * kBlock) != 0;
            }
        });
    // Can be read without a lock, because RunOnAudioThread has waited for the job that writes it.
    return differ;
}

// Drags at the points of a grid over the editor, with audio rendering,
// until a control changes; then the change must show in the events and in
// what render makes of it.
void CheckDragReachesRender(CCheckContext& context, const CTestSignal& demo)
{
    std::unique_ptr<CPluginInstance> edited = context.Create(kRate, kBlock);
    std::unique_ptr<CPluginInstance> reference = context.Create(kRate, kBlock);
    if (!edited || !reference)
        return;
    // Declared after the instances, and the renderer after it: on every return the render is
    // joined first, then the host goes, then the instances.
    CEditorHost host(*edited);
    std::string why;
    if (host.Open(why) != RTK_OK)
        return context.Fail("opening the editor to drag in it: " + why);
    host.Pump(100);
    const ws::WindowId editor = host.Editor();
    const ws::Rect area = editor ? ClientRectOf(host.Window(), editor) : ws::client_rect(host.Window());
    (void)edited->TakeEvents();
    // The reference gets the same input but not the edits, so it stands for the output at the old
    // values.
    CBackgroundRender audio(*edited, reference.get(), demo, context.MainOutputs());
    audio.Start();
    audio.WaitForBlocks(4);
    // Aims at the middle of 24-pixel cells: an editor of 480 x 240 gives 20 x 10 points, beginning
    // at 12, 12 from its corner.
    for (int y = area.top + kGrid / 2; y < area.bottom; y += kGrid)
        for (int x = area.left + kGrid / 2; x < area.right; x += kGrid)
        {
            const std::vector<int32_t> before = Values(*edited);
            // Taken before the drag: if it reads 120, blocks 0 to 119 are done, and a first
            // difference at 119 or earlier cannot come from this drag.
            const int64_t dragFrom = audio.Blocks();
            Drag(host, ws::Point{x, y});
            const std::vector<RTKControlEvent> events = edited->TakeEvents();
            const std::vector<int32_t> after = Values(*edited);
            // Finds the lowest control that changed; if a drag moves several, the others are not
            // judged. From 0, 5, 7 to 0, 9, 7 it stops at index 1, which is control 2.
            const auto changed = std::mismatch(before.begin(), before.end(), after.begin());
            if (changed.first == before.end())
                continue;
            const int control = int(changed.first - before.begin()) + 1;
            const std::string which = "dragging at (" + std::to_string(x) + ", " + std::to_string(y) +
                                      ") changed control " + std::to_string(control) + " \"" +
                                      edited->FullName(control) + "\" to " +
                                      edited->ValueText(control, *changed.second);
            if (!TouchSetRelease(events, control))
                context.Fail(which + ", but the host heard " + EventText(events, control) +
                             " instead of touch, set and release");
            // Counted after the drag has ended, so the wait gives the plug-in eight more blocks
            // even if the value changed with the last mouse move.
            const int64_t changedBy = audio.Blocks();
            const bool rendered = audio.WaitForBlocks(changedBy + kJudgeBlocks);
            const int64_t difference = audio.FirstDifference();
            // Stop runs in the initialiser, whatever the condition gives. Past this line nothing
            // renders in the background, and Audible can hand its own job to RunOnAudioThread.
            if (const std::string fault = audio.Stop(); !rendered || !fault.empty())
                return context.FailAt(kRate, kBlock, which + ", then render failed: " + fault);
            // The outputs had parted before the drag began, as with a plug-in that does not render
            // the same input alike twice, so comparing them proves nothing.
            if (difference >= 0 && difference < dragFrom)
                return context.Warn("the output left the reference before any control changed, so the drag's "
                                    "effect cannot be judged");
            if (difference >= 0)
                return context.Note(which + "; the audio thread rendered it");
            // Equal outputs have two possible causes: the edit got lost, or this control makes no
            // difference to the demo. Setting it from the host on fresh instances tells them
            // apart, and only the first is a failure.
            if (Audible(context, demo, control, *changed.first, *changed.second))
                return context.Fail(
                    which + ", but the audio thread never rendered it: " + std::to_string(kJudgeBlocks) +
                    " blocks later the output still equals a reference at the old value");
            // Silent for this signal: look further.
            context.Note(which + ", which gen:demo does not let one hear");
            // Goes on with the same pair of instances. The reference keeps the old value of this
            // control, which by Audible's test does not show in the demo.
            audio.Start();
        }
    audio.Stop();
    // A warning and not a failure: the grid can miss small controls, and an editor may have none
    // that answers to an upward drag.
    context.Warn("no draggable control found on a " + std::to_string(kGrid) + " px grid over the editor");
}

} // namespace

void CheckEditor(CCheckContext& context)
{
    std::unique_ptr<CPluginInstance> instance = context.Create(kRate, kBlock);
    if (!instance)
        return;
    RTKRect16 rect{};
    SetLastKitCall("viewRect");
    if (instance->ViewRect(rect) == RTK_ERR_NO_VIEW)
        return context.Skip("the plug-in's type has no editor (viewRect answers no view)");
    // Declared before the renderer, which keeps a reference to it.
    const CTestSignal demo = DemoTestSignal();
    const int cycles = context.quick ? 20 : 100;
    CBackgroundRender audio(*instance, nullptr, demo, context.MainOutputs());
    // All zero until cycle 1 has been counted. That cycle uses CountNow, since against zeros
    // CountSettled would take whatever is open for a leftover and use up its 40 tries.
    SLeftovers baseline;
    int cycle = 1;
    for (; cycle <= cycles && !context.Failed(); ++cycle)
    {
        // Cycle 1 runs without audio, so the baseline comes from the editor alone; the even cycles
        // open and close it while the plug-in renders.
        const bool rendering = cycle % 2 == 0;
        if (rendering)
            audio.Start();
        RunCycle(context, *instance, cycle);
        if (rendering)
            if (const std::string fault = audio.Stop(); !fault.empty())
                context.FailAt(kRate, kBlock,
                               "cycle " + std::to_string(cycle) + ": " + fault +
                                   " while the editor was open");
        // The first cycle may start what the module keeps for its life.
        const SLeftovers now = cycle == 1 ? CountNow() : CountSettled(baseline);
        // Later cycles are measured against the first and not against the one before, so a slow
        // leak adds up and a single leftover is enough to fail.
        if (cycle == 1)
            baseline = now;
        else if (const std::string more = MoreThan(now, baseline); !more.empty())
            context.Fail("after cycle " + std::to_string(cycle) + " the editor left " + more +
                         " more than after the first");
    }
    // After a failed cycle the drag check is left out, and the verdict rests on the cycle's own
    // failure.
    if (context.Failed())
        return;
    context.Note(std::to_string(cycles) + " open and close cycles");
    CheckDragReachesRender(context, demo);
}

} // namespace VandrelHost::Checks
