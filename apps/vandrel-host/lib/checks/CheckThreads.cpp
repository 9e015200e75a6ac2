// Many threads at once: the user interface and automation beside the audio
// thread, and instances rendering side by side.
#include "CEditorHost.h"
#include "Checks.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

namespace VandrelHost::Checks
{

namespace
{

// Runs one plug-in under concurrent use and several side by side. The first two checks render on
// an audio thread while others set controls, read state or change the sample rate; the third
// renders four instances at once and compares each with its own solo run. The audio thread ends
// the concurrent phase by setting an atomic flag, and its fault text is read only after it has
// been joined.
constexpr int kBlock = 64;

// Leaves a failure in fault instead of reporting it to the context, so that several threads can
// run this at once, each with its own string. After a fault the returned CRC covers only the
// blocks before it, so callers look at fault first.
uint32_t RenderAlone(CCheckContext& context, CPluginInstance& instance, const CTestSignal& signal,
                     std::string& fault)
{
    CBlockBuffers buffers(instance, kBlock);
    uint32_t crc = 0;
    const int outputs =
        std::min(buffers.Outputs(), context.MainOutputs());
    for (int64_t at = 0; at < signal.Frames(); at += kBlock)
    {
        buffers.Prepare(signal, at, kBlock);
        SetLastKitCall("render");
        // The comma expression sets the fault and still returns the CRC so far.
        if (!instance.Render(buffers.In(), buffers.Out(), kBlock))
            return fault = "the plug-in refused to render", crc;
        if (fault = buffers.Fault(kBlock, outputs); !fault.empty())
            return crc;
        for (int c = 0; c < outputs; ++c)
            crc = SampleCrc(crc, buffers.Output(c), kBlock);
    }
    return crc;
}

} // namespace

// Renders on one thread while four others set random control values and the main thread reads the
// state and pumps the editor. Once they have all finished, the state they left must save and
// restore into a fresh instance.
void CheckThreads(CCheckContext& context)
{
    const double rate = context.rates.front();
    std::unique_ptr<CPluginInstance> instance = context.Create(rate, kBlock);
    if (!instance)
        return;
    const std::vector<int> controls = AutomatableControls(*instance);
    const RTKFourCC own = instance->PluginChunkId();
    const int mainOutputs = context.MainOutputs();
    CBlockBuffers buffers(*instance, kBlock);
    const CTestSignal signal(rate, int64_t(rate * (context.quick ? 1.0 : 2.0)), 41);
    // The audio thread sets this last, after a fault as well, and the setters and the main loop
    // run until they see it.
    std::atomic<bool> done{false};
    std::string audioFault;
    // The editor open on the main thread, as a user has it while playing.
    CEditorHost editor(*instance);
    std::string why;
    // A plug-in without a view is no failure; the check goes on without an editor.
    if (const int32_t opened = editor.Open(why); opened != RTK_OK && opened != RTK_ERR_NO_VIEW)
        return context.Fail("the editor does not open: " + why);
    // Kept now because the editor is closed before the closing note is written.
    const bool withEditor = editor.IsOpen();

    // Paced at four times real time, so the other threads meet it mid-run.
    std::thread audio(
        [&]
        {
            const auto start = std::chrono::steady_clock::now();
            for (int64_t at = 0; at < signal.Frames(); at += kBlock)
            {
                buffers.Prepare(signal, at, kBlock);
                SetLastKitCall("render");
                if (!instance->Render(buffers.In(), buffers.Out(), kBlock))
                {
                    audioFault = "the plug-in refused to render";
                    break;
                }
                if (audioFault = buffers.Fault(kBlock, mainOutputs); !audioFault.empty())
                    break;
                // The target time is counted from the start, so a late block is made up for and
                // delays do not add up. At 48000 Hz a block of 64 frames lasts 1.33 ms and comes
                // due every 0.33 ms; one second of signal takes about a quarter of a second.
                std::this_thread::sleep_until(start + std::chrono::duration<double>(double(at) / rate / 4.0));
            }
            done = true;
        });
    std::vector<std::thread> setters;
    // Without automatable controls no setter starts, which also keeps the modulo below from
    // dividing by zero. The seed is drawn in the capture, on the main thread, so the context's
    // generator is not shared between threads.
    for (int t = 0; t < 4 && !controls.empty(); ++t)
        setters.emplace_back(
            [&, seed = uint32_t(context.random())]
            {
                std::mt19937 random(seed);
                while (!done)
                {
                    const int n = controls[random() % controls.size()];
                    // The value is spread over the full 32-bit range, negative numbers included.
                    instance->Set(n, int32_t(random()));
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });
    uint64_t reads = 0;
    // The reads run against the setters and the audio thread, and their results are thrown away:
    // what counts is that the calls can run at the same time.
    while (!done)
    {
        if (own)
            (void)instance->Chunk(own);
        for (int n = 1; n <= instance->ControlCount(); ++n)
            (void)instance->ValueText(n, instance->Value(n));
        (void)instance->Info().stateChanges;
        ++reads;
        if (editor.IsOpen())
            editor.Pump(10);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // After these joins nothing else renders or sets controls, so the fault text can be read
    // without a lock and the state stays still for the comparison below.
    audio.join();
    for (std::thread& setter : setters)
        setter.join();
    editor.Close();
    if (!audioFault.empty())
        return context.FailAt(rate, kBlock, audioFault + " while other threads set and read");

    std::vector<uint8_t> state;
    std::string error;
    SetLastKitCall("getChunk");
    if (!instance->SaveState(state, &error))
        return context.Fail("the final state cannot be written: " + error);
    std::unique_ptr<CPluginInstance> fresh = context.Create(rate, kBlock);
    if (!fresh)
        return;
    SetLastKitCall("setChunk");
    if (!fresh->LoadState(state, &error))
        return context.Fail("the final state does not restore into a fresh instance: " + error);
    // The chunk is taken from the old instance again and compared by the fresh one; a refused
    // comparison fails like a different chunk.
    if (own && fresh->CompareChunk(instance->Chunk(own)) != std::optional<bool>(true))
        context.Fail("the final state restores to a different chunk");
    context.Note(std::to_string(reads) + " reads on the main thread" +
                 (withEditor ? ", pumping the open editor" : ""));
}

// Renders without a pause on one thread while the main thread keeps changing the sample rate.
// Refused rate changes and faulty or refused blocks fail the check; silenced blocks are only
// reported.
void CheckRateChangeDuringRender(CCheckContext& context)
{
    const double rate = context.rates.front();
    const int block = std::min(context.MaxBlock(), 512);
    std::unique_ptr<CPluginInstance> instance = context.Create(rate, block);
    if (!instance)
        return;
    const int mainOutputs = std::min(context.MainOutputs(), 2);
    CBlockBuffers buffers(*instance, block);
    const CTestSignal signal(rate, int64_t(rate), 61);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(context.quick ? 500 : 2000);
    std::atomic<bool> done{false};
    std::atomic<int64_t> blocks{0};
    std::string audioFault;

    // Unpaced for a while, so that rate changes meet render mid-block;
    // sizes vary.
    std::thread audio(
        [&]
        {
            // With a block of 512 the sizes go 512, 1, 7, 170 and round again.
            const int sizes[] = {block, 1, 7, std::max(block / 3, 1)};
            int64_t at = 0;
            for (int i = 0; std::chrono::steady_clock::now() < deadline; ++i)
            {
                // Matters when the largest block is below 7: the buffers were made for that size
                // and must not be overrun.
                const int n = std::min(sizes[i % 4], block);
                buffers.Prepare(signal, at, n);
                SetLastKitCall("render");
                if (!instance->Render(buffers.In(), buffers.Out(), n))
                {
                    audioFault = "the plug-in refused to render";
                    break;
                }
                if (audioFault = buffers.Fault(n, mainOutputs); !audioFault.empty())
                    break;
                // Wraps to the start of the one-second signal, since the deadline, not the
                // signal's length, ends the run.
                at = (at + n) % signal.Frames();
                blocks.fetch_add(1);
            }
            done = true;
        });
    const double rates[] = {48000.0, 96000.0, 44100.0, 88200.0};
    int changes = 0;
    bool refused = false;
    while (!done)
    {
        // A refusal is only remembered here; returning would leave the audio thread running and
        // unjoined.
        if (!instance->SetSampleRate(rates[changes % 4]))
            refused = true;
        ++changes;
        // A few blocks between changes, so that render also meets a settled rate.
        const int64_t mark = blocks.load() + 8;
        // Also watches the flag: after a fault or the deadline the block count stops growing, and
        // waiting for the mark alone would never end.
        while (!done && blocks.load() < mark)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    audio.join();
    if (!audioFault.empty())
        return context.FailAt(rate, block, audioFault + " while another thread changed the rate");
    if (refused)
        return context.Fail("the plug-in refused a rate change during render");
    const SInstanceInfo info = instance->Info();
    context.Note(std::to_string(changes) + " rate changes, " + std::to_string(info.silencedBlocks) + " of " +
                 std::to_string(info.renderedBlocks) + " blocks silenced");
}

// Renders four instances one after another, then four new ones with the same settings and signal
// on four threads. A CRC that differs from the solo run means that the instances affect each
// other.
void CheckInstancesIsolated(CCheckContext& context)
{
    constexpr int kCount = 4;
    const double rate = context.rates.front();
    const CTestSignal signal(rate, int64_t(rate * (context.quick ? 0.5 : 2.0)), 51);
    std::vector<std::vector<std::pair<int, int32_t>>> settings(kCount);
    uint32_t alone[kCount] = {};
    for (int i = 0; i < kCount; ++i)
    {
        // Lives for one pass of the loop only, so the four reference instances never exist
        // together.
        std::unique_ptr<CPluginInstance> instance = context.Create(rate, kBlock);
        if (!instance)
            return;
        settings[size_t(i)] = RandomSettings(context, *instance);
        Apply(*instance, settings[size_t(i)]);
        std::string fault;
        RunOnAudioThread([&] { alone[i] = RenderAlone(context, *instance, signal, fault); });
        if (!fault.empty())
            return context.FailAt(rate, kBlock, fault);
    }
    // All four exist and have their settings before the first thread starts.
    std::vector<std::unique_ptr<CPluginInstance>> instances;
    for (int i = 0; i < kCount; ++i)
    {
        instances.push_back(context.Create(rate, kBlock));
        if (!instances.back())
            return;
        Apply(*instances.back(), settings[size_t(i)]);
    }
    uint32_t together[kCount] = {};
    std::string faults[kCount];
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kCount; ++i)
        threads.emplace_back(
            [&, i]
            {
                // A start gate: the threads spin until the fourth has arrived, so their renders
                // overlap instead of running one after another.
                ready.fetch_add(1);
                while (ready.load() < kCount)
                    std::this_thread::yield();
                // Each thread writes only the slots of its own index, which is copied into the
                // lambda, so no lock is needed.
                together[i] = RenderAlone(context, *instances[size_t(i)], signal, faults[i]);
            });
    for (std::thread& thread : threads)
        thread.join();
    for (int i = 0; i < kCount; ++i)
    {
        // Faults come first because the CRC of a broken-off render is partial. A mere mismatch
        // does not return, so further differing instances are reported too.
        if (!faults[i].empty())
            return context.FailAt(rate, kBlock, "instance " + std::to_string(i + 1) + ": " + faults[i]);
        if (together[i] != alone[i])
        {
            char text[128];
            std::snprintf(text, sizeof text, "instance %d renders %08X beside the others, %08X alone", i + 1,
                          together[i], alone[i]);
            context.FailAt(rate, kBlock, text);
        }
    }
}

} // namespace VandrelHost::Checks
