#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

typedef struct sf_private_tag SNDFILE;

namespace VandrelHost
{

// Interleaved float frames from a file or a generated signal.
class IAudioSource
{
public:
    virtual ~IAudioSource() = default;
    virtual int GetChannels() const = 0;
    virtual double GetSampleRate() const = 0;
    virtual int64_t GetFrames() const = 0;
    // libsndfile's subtype of the samples (SF_FORMAT_PCM_24, ...).
    virtual int GetSubtype() const = 0;
    // Up to `frames` frames; the count read, 0 at the end.
    virtual int Read(float* interleaved, int frames) = 0;
};

// An input file through libsndfile, or "gen:NAME". Null with a one-line
// reason when it cannot be read or has more than two channels.
std::unique_ptr<IAudioSource> OpenAudioSource(const std::string& input, std::string& error);

// Writes an audio file beside its target and puts it in place only at
// Commit, so a failed or interrupted render leaves the target as it was.
// The container follows the extension (.wav, .flac, .aif, .aiff), the
// sample format the input's, or 24-bit where the container cannot hold it;
// integer formats clip.
class CAudioFileWriter
{
public:
    CAudioFileWriter() = default;
    CAudioFileWriter(const CAudioFileWriter&) = delete;
    CAudioFileWriter& operator=(const CAudioFileWriter&) = delete;
    // Removes an uncommitted temporary file.
    ~CAudioFileWriter();

    // False with a reason for an unknown extension or an unwritable folder.
    bool Open(const std::string& path, double sampleRate, int channels, int subtype, std::string& error);
    bool Write(const float* interleaved, int frames);
    bool Commit(std::string& error);

private:
    void Discard();

    std::string m_path;
    std::string m_temporary;
    SNDFILE* m_file = nullptr;
};

// The output container for a path's extension, 0 when unsupported.
int ContainerForPath(const std::string& path);

} // namespace VandrelHost
