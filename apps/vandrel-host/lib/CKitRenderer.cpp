/*
 * Renders an audio source through a plug-in instance into a file, with automation, MIDI, transport
 * and an optional side chain. Render sizes the buffers and then calls Run, either directly or on
 * an audio thread while the calling thread reports progress. Run moves audio block by block from
 * the source to the writer, and RenderBlock cuts each block at automation points and makes the
 * plug-in calls. After each piece ReadBack collects the MIDI and control events the plug-in
 * produced. Plug-in calls in that loop are made with the probe armed, while the bookkeeping
 * between them is not.
 */
#include "CKitRenderer.h"

#include "AudioFiles.h"
#include "CMIDIText.h"
#include "CPluginInstance.h"
#include "CRenderProgress.h"
#include "RtProbe.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <future>
#include <system_error>
#include <thread>

namespace VandrelHost
{

namespace
{
constexpr int kEventBatch = 256;
} // namespace

// Everything the audio thread touches, made before it starts.
struct CKitRenderer::SBuffers
{
    int channels = 0;
    int inputBuffers = 0;
    int outputBuffers = 0;
    // Stays -1 when there is no side chain; otherwise it is the index in `in` that receives it.
    int sideChainBuffer = -1;
    int block = 0;
    int64_t latency = 0;
    std::vector<float> interleaved;
    std::vector<float> sideInterleaved;
    int sideChannels = 0;
    bool sideEnded = false;
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    std::vector<const float*> inPointers;
    std::vector<float*> outPointers;
    std::vector<RTKMIDIPacket> midiIn;
    std::vector<RTKMIDIPacket> midiOut;
    std::vector<RTKControlEvent> events;
    // Index of the first automation point not yet applied. It carries over from block to block and
    // only moves forward.
    size_t nextPoint = 0;
    std::chrono::steady_clock::duration inside{};
};

CKitRenderer::EResult CKitRenderer::Render(IAudioSource& source, CAudioFileWriter& writer, SKitRenderJob& job,
                                           CRenderSummary& summary, std::string& error)
{
    const SInstanceInfo info = m_instance.Info();
    SBuffers buffers;
    buffers.channels = source.GetChannels();
    // The instance gets at least the source's channels, even if it reports fewer buffers. The
    // source must not have more than RTK_MAX_CHANNELS, since clamp needs its low bound no higher
    // than its high one.
    buffers.inputBuffers = std::clamp(info.inputBuffers, buffers.channels, RTK_MAX_CHANNELS);
    buffers.outputBuffers = std::clamp(info.outputBuffers, buffers.channels, RTK_MAX_CHANNELS);
    // The side chain takes the first buffer after the main channels; an instance without a spare
    // buffer runs without it.
    if (job.sideChain && buffers.inputBuffers > buffers.channels)
    {
        buffers.sideChainBuffer = buffers.channels;
        buffers.sideChannels = std::max(1, job.sideChain->GetChannels());
    }
    // A maximum of 0 or less means the plug-in sets no limit. A job asking for 1024 with a maximum
    // of 512 runs in blocks of 512.
    buffers.block = std::max(1, std::min(job.blockSize, info.maxBlockSize > 0 ? info.maxBlockSize : job.blockSize));
    buffers.latency = job.compensateLatency ? std::max(0, m_instance.Latency()) : 0;
    const size_t block = static_cast<size_t>(buffers.block);
    buffers.interleaved.assign(block * static_cast<size_t>(buffers.channels), 0.0f);
    buffers.sideInterleaved.assign(block * static_cast<size_t>(buffers.sideChannels), 0.0f);
    buffers.in.assign(static_cast<size_t>(buffers.inputBuffers), std::vector<float>(block, 0.0f));
    buffers.out.assign(static_cast<size_t>(buffers.outputBuffers), std::vector<float>(block, 0.0f));
    buffers.inPointers.assign(buffers.in.size(), nullptr);
    buffers.outPointers.assign(buffers.out.size(), nullptr);
    buffers.midiIn.resize(RTK_MIDI_IN_PACKETS);
    buffers.midiOut.resize(RTK_MIDI_OUT_PACKETS);
    buffers.events.resize(kEventBatch);
    // Results of an earlier Render are dropped. The reserved room spares the audio thread from
    // allocating until more than this has been collected.
    m_midiOut.clear();
    m_midiOut.reserve(RTK_MIDI_OUT_PACKETS);
    m_events = CAutomationLog();
    m_events.Reserve(RTK_CONTROL_EVENT_QUEUE);
    m_refusal = RTK_OK;

    job.transport.SetSampleRate(source.GetSampleRate());
    if (job.midi)
        job.midi->Schedule(source.GetSampleRate());
    if (job.progress)
        job.progress->Start(source.GetFrames(), source.GetSampleRate());

    summary = CRenderSummary();
    EResult result = EResult::kOk;
    if (job.singleThread)
    {
        result = Run(source, writer, job, buffers, summary);
    }
    else
    {
        std::promise<EResult> done;
        std::future<EResult> finished = done.get_future();
        try
        {
            std::thread audio([&] { done.set_value(Run(source, writer, job, buffers, summary)); });
            // Waking every 50 ms keeps onProgress on the calling thread, so the callback never
            // runs on the audio thread.
            while (finished.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
                if (job.onProgress && job.progress)
                    job.onProgress(job.progress->Done(), job.progress->Total());
            audio.join();
        }
        catch (const std::system_error& failure)
        {
            error = std::string("cannot start the audio thread: ") + failure.what();
            // The thread never started, so there is nothing to join and the summary stays empty.
            return EResult::kPluginFailed;
        }
        result = finished.get();
    }
    // The run may have ended between two polls, so the final count is reported once more.
    if (job.onProgress && job.progress)
        job.onProgress(job.progress->Done(), job.progress->Total());

    summary.audioSeconds = static_cast<double>(summary.frames) / source.GetSampleRate();
    // Counts only the time inside the plug-in's Render calls, not reading, writing or MIDI work.
    summary.processingSeconds = std::chrono::duration<double>(buffers.inside).count();
    if (result == EResult::kPluginFailed)
        error = "the plug-in refused to render (error " + std::to_string(m_refusal) + ")";
    else if (result == EResult::kWriteFailed)
        error = "writing the output failed";
    return result;
}

CKitRenderer::EResult CKitRenderer::Run(IAudioSource& source, CAudioFileWriter& writer, SKitRenderJob& job,
                                        SBuffers& b, CRenderSummary& summary)
{
    const int channels = b.channels;
    const int64_t total = source.GetFrames();
    // The same latency is cut from the start and fed as silence at the end, so the output is as
    // long as the input. With 10000 frames and a latency of 700 in blocks of 512, the first block
    // is dropped whole, the second loses 188 frames, and silence of 512 and then 188 frames
    // follows the input: 10700 - 700 = 10000.
    int64_t skip = b.latency;
    int64_t tail = b.latency;
    int64_t fed = 0;
    for (;;)
    {
        int frames = source.Read(b.interleaved.data(), b.block);
        if (frames > 0)
        {
            for (int f = 0; f < frames; ++f)
                for (int c = 0; c < channels; ++c)
                    b.in[size_t(c)][size_t(f)] = b.interleaved[size_t(f * channels + c)];
        }
        else
        {
            // The latency's worth of silence brings the last input out.
            if (tail <= 0)
                break;
            frames = static_cast<int>(std::min<int64_t>(b.block, tail));
            tail -= frames;
            for (int c = 0; c < channels; ++c)
                std::fill_n(b.in[size_t(c)].data(), frames, 0.0f);
        }
        if (b.sideChainBuffer >= 0)
        {
            const int got = b.sideEnded ? 0 : std::max(0, job.sideChain->Read(b.sideInterleaved.data(), frames));
            // One short read ends the side chain for good; the rest of the render gets silence
            // there.
            b.sideEnded = b.sideEnded || got < frames;
            float* side = b.in[size_t(b.sideChainBuffer)].data();
            // Only the first channel of the side-chain file is used.
            for (int f = 0; f < got; ++f)
                side[f] = b.sideInterleaved[size_t(f * b.sideChannels)];
            std::fill(side + got, side + frames, 0.0f);
        }

        if (!RenderBlock(job, b, fed, frames))
        {
            // `fed` also counts the silent tail, so it is capped at the source's length.
            if (job.progress)
                job.progress->Finish(std::min(fed, total));
            return EResult::kPluginFailed;
        }
        fed += frames;

        // `first` is how many frames of this block still belong to the latency; only those after
        // it are measured and written.
        const int first = static_cast<int>(std::min<int64_t>(skip, frames));
        skip -= first;
        const int count = frames - first;
        for (int f = 0; f < count; ++f)
        {
            bool over = false;
            for (int c = 0; c < channels; ++c)
            {
                const float v = b.out[size_t(c)][size_t(first + f)];
                // Non-finite samples are counted and kept out of the peak, but they are still
                // written to the file. An infinity also counts as over full scale, while a NaN
                // does not, because its comparison is false.
                if (!std::isfinite(v))
                    ++summary.nonFiniteSamples;
                else
                    summary.peak = std::max(summary.peak, static_cast<double>(std::fabs(v)));
                over = over || std::fabs(v) > 1.0f;
                b.interleaved[size_t(f * channels + c)] = v;
            }
            // Counted once per frame, however many channels are over.
            if (over)
                ++summary.framesOverFullScale;
        }
        if (count > 0 && !writer.Write(b.interleaved.data(), count))
        {
            if (job.progress)
                job.progress->Finish(std::min(fed, total));
            return EResult::kWriteFailed;
        }
        summary.frames += count;
        if (job.progress)
        {
            job.progress->Advance(std::min(fed, total));
            // Without an audio thread nobody polls, so the callback is made from here after each
            // block.
            if (job.singleThread && job.onProgress)
                job.onProgress(job.progress->Done(), job.progress->Total());
        }
    }
    if (job.progress)
        job.progress->Finish(std::min(fed, total));
    return EResult::kOk;
}

bool CKitRenderer::RenderBlock(SKitRenderJob& job, SBuffers& b, int64_t position, int frames)
{
    const std::vector<SAutomationPoint>& points = job.automation;
    int offset = 0;
    while (offset < frames)
    {
        const int64_t at = position + offset;
        // Needs the points sorted by sample, since the search stops at the first later one. Points
        // that share a sample are applied in list order, so the last one wins for a control.
        for (; b.nextPoint < points.size() && points[b.nextPoint].sample <= at; ++b.nextPoint)
        {
            const CRtProbeArmed armed;
            m_instance.Set(points[b.nextPoint].control, points[b.nextPoint].value);
        }
        // A value due inside the block splits it.
        int part = frames - offset;
        // For a block of 512 at 1024 with a point at 1100, the first part is 76 frames and the
        // second 436. The part cannot be 0, because the loop above has used up every point at or
        // before `at`.
        if (b.nextPoint < points.size() && points[b.nextPoint].sample < position + frames)
            part = static_cast<int>(points[b.nextPoint].sample - at);

        // The plug-in gets all its buffers, including those beyond the source's channels, which
        // stay silent unless the side chain fills one.
        for (size_t c = 0; c < b.in.size(); ++c)
            b.inPointers[c] = b.in[c].data() + offset;
        for (size_t c = 0; c < b.out.size(); ++c)
            b.outPointers[c] = b.out[c].data() + offset;
        const RTKTransport transport = job.transport.ForBlock(at);
        {
            const CRtProbeArmed armed;
            m_instance.SetTransport(transport);
        }
        if (job.midi)
            for (;;)
            {
                const int got = job.midi->NextBlock(at, part, b.midiIn.data(), int(b.midiIn.size()));
                if (got > 0)
                {
                    const CRtProbeArmed armed;
                    m_instance.QueueMIDI(std::span<const RTKMIDIPacket>(b.midiIn.data(), size_t(got)));
                }
                // A full batch may mean that more packets are due in this part, so only a batch
                // that is not full ends the loop.
                if (got < int(b.midiIn.size()))
                    break;
            }

        int32_t result = RTK_OK;
        {
            // The probe's own readings as it arms and disarms stay outside
            // the time measured: the speed line is the module's.
            const CRtProbeArmed armed;
            const auto start = std::chrono::steady_clock::now();
            result = m_instance.Render(b.inPointers.data(), b.inputBuffers, b.outPointers.data(), b.outputBuffers,
                                       part);
            b.inside += std::chrono::steady_clock::now() - start;
        }
        if (result != RTK_OK)
        {
            // Kept for Render, which puts the code into its error text.
            m_refusal = result;
            return false;
        }
        ReadBack(b);
        offset += part;
    }
    return true;
}

void CKitRenderer::ReadBack(SBuffers& b)
{
    int got = 0;
    {
        const CRtProbeArmed armed;
        got = m_instance.ReadMIDIOut(b.midiOut.data(), int(b.midiOut.size()));
    }
    // Appending may allocate, so it happens after the probe is disarmed.
    m_midiOut.insert(m_midiOut.end(), b.midiOut.begin(), b.midiOut.begin() + got);
    for (;;)
    {
        {
            const CRtProbeArmed armed;
            got = m_instance.ReadEvents(b.events.data(), int(b.events.size()));
        }
        m_events.Append(b.events.data(), got);
        // A batch that is not full means the queue is drained, so kEventBatch does not limit how
        // many events are collected.
        if (got < int(b.events.size()))
            break;
    }
}

} // namespace VandrelHost
