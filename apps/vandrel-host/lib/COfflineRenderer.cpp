/*
 * Pulls interleaved blocks from the source, splits them into one buffer per channel for the
 * effect, then measures the result, interleaves it again and writes it. Latency is taken out by
 * dropping the first output frames and feeding the same number of silent ones after the input
 * ends. The writer is committed only once the whole stream has gone through.
 */
#include "COfflineRenderer.h"

#include "AudioFiles.h"
#include "IEffectProcessor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

namespace VandrelHost
{

bool COfflineRenderer::Render(IAudioSource& source, IEffectProcessor& effect, CAudioFileWriter& writer,
                              const Progress& progress, CRenderSummary& summary, std::string& error)
{
    const int channels = source.GetChannels();
    const size_t block = static_cast<size_t>(m_blockSize);
    // Serves both ways: it holds the input block until that is split up, then the output on its
    // way to the writer.
    std::vector<float> interleaved(block * static_cast<size_t>(channels));
    std::vector<std::vector<float>> in(static_cast<size_t>(channels), std::vector<float>(block));
    std::vector<std::vector<float>> out(static_cast<size_t>(channels), std::vector<float>(block));
    std::vector<const float*> inputs;
    std::vector<float*> outputs;
    for (int c = 0; c < channels; ++c)
    {
        inputs.push_back(in[static_cast<size_t>(c)].data());
        outputs.push_back(out[static_cast<size_t>(c)].data());
    }

    summary = CRenderSummary();
    std::chrono::steady_clock::duration inside{};
    // The output is aligned with the input: the effect's latency is skipped
    // at the start and flushed out with silence at the end.
    int64_t skip = std::max(effect.GetLatency(), 0);
    // With latency 700 and blocks of 512, the first block is dropped whole and the second loses
    // 188 frames. At the end 512 and then 188 silent frames are fed, so as many frames come out as
    // went in.
    int64_t tail = skip;
    int64_t read = 0;
    for (;;)
    {
        int frames = source.Read(interleaved.data(), m_blockSize);
        if (frames <= 0)
        {
            // Read is called again before each silent block, so the source must keep returning 0
            // or less once it has ended.
            if (tail <= 0)
                break;
            frames = static_cast<int>(std::min<int64_t>(tail, m_blockSize));
            std::fill_n(interleaved.begin(), static_cast<size_t>(frames * channels), 0.0f);
            tail -= frames;
        }
        else
            read += frames;
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                in[static_cast<size_t>(c)][static_cast<size_t>(f)] =
                    interleaved[static_cast<size_t>(f * channels + c)];
        const auto start = std::chrono::steady_clock::now();
        effect.Process(inputs.data(), outputs.data(), frames);
        inside += std::chrono::steady_clock::now() - start;
        const int dropped = static_cast<int>(std::min<int64_t>(skip, frames));
        skip -= dropped;
        for (int c = 0; c < channels && dropped > 0; ++c)
        {
            float* channel = out[static_cast<size_t>(c)].data();
            // The ranges may overlap. A forward copy is right here because the destination starts
            // before the source.
            std::copy(channel + dropped, channel + frames, channel);
        }
        frames -= dropped;
        for (int f = 0; f < frames; ++f)
        {
            bool over = false;
            for (int c = 0; c < channels; ++c)
            {
                const float v = out[static_cast<size_t>(c)][static_cast<size_t>(f)];
                // Non-finite values are kept out of the peak but still written. An infinity also
                // marks its frame as over full scale, while a NaN does not, since it compares
                // false.
                if (!std::isfinite(v))
                    ++summary.nonFiniteSamples;
                else
                    summary.peak = std::max(summary.peak, static_cast<double>(std::fabs(v)));
                over = over || std::fabs(v) > 1.0f;
                interleaved[static_cast<size_t>(f * channels + c)] = v;
            }
            if (over)
                ++summary.framesOverFullScale;
        }
        // A block dropped whole has no frames left and skips the write.
        if (frames > 0 && !writer.Write(interleaved.data(), frames))
        {
            error = "writing the output failed";
            return false;
        }
        summary.frames += frames;
        if (progress)
            progress(std::min(summary.frames, read), source.GetFrames());
    }
    summary.audioSeconds = static_cast<double>(summary.frames) / source.GetSampleRate();
    // A negative GetSecondsInside selects the time measured around Process here.
    summary.processingSeconds = effect.GetSecondsInside() >= 0.0 ? effect.GetSecondsInside()
                                                                 : std::chrono::duration<double>(inside).count();
    return writer.Commit(error);
}

} // namespace VandrelHost
