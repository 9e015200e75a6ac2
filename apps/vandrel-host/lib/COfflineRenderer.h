#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace VandrelHost
{

class CAudioFileWriter;
class IAudioSource;
class IEffectProcessor;

// What a render did.
struct CRenderSummary
{
    int64_t frames = 0;
    double audioSeconds = 0.0;
    // Time spent inside the effect's Process calls only.
    double processingSeconds = 0.0;
    // Largest output magnitude before the file's conversion.
    double peak = 0.0;
    // Frames with a channel beyond full scale.
    int64_t framesOverFullScale = 0;
    int64_t nonFiniteSamples = 0;
};

// Streams a source through an effect into a writer, block by block at the
// source's rate. The effect must be prepared for the source's channels.
class COfflineRenderer
{
public:
    // Called after each block with the frames done so far.
    using Progress = std::function<void(int64_t done, int64_t total)>;

    explicit COfflineRenderer(int blockSize) : m_blockSize(blockSize) {}

    // False with a reason when the writer fails; the target is untouched.
    bool Render(IAudioSource& source, IEffectProcessor& effect, CAudioFileWriter& writer,
                const Progress& progress, CRenderSummary& summary, std::string& error);

private:
    int m_blockSize;
};

} // namespace VandrelHost
