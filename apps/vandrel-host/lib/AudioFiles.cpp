/*
 * Reads audio for a render and writes its result. OpenAudioSource turns an input string into one
 * of three sources behind the same interface: a libsndfile handle, a buffer held in memory, or a
 * signal computed as it is read. A writer goes through Open, then Write calls, then Commit, which
 * renames a hidden temporary file onto the target. Until that rename, Discard can undo everything,
 * and both the destructor and a new Open call it.
 */
#include "AudioFiles.h"

#include "DemoSignal.h"

#include <sndfile.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace VandrelHost
{

namespace
{
constexpr int kMaxChannels = 2;

// Owns the open libsndfile handle it is given; the destructor closes it, so the caller must not.
class CFileSource : public IAudioSource
{
public:
    CFileSource(SNDFILE* file, const SF_INFO& info) : m_file(file), m_info(info) {}
    ~CFileSource() override { sf_close(m_file); }

    int GetChannels() const override { return m_info.channels; }
    double GetSampleRate() const override { return m_info.samplerate; }
    int64_t GetFrames() const override { return m_info.frames; }
    // The mask strips the container bits: a 24-bit FLAC file gives SF_FORMAT_PCM_24, which the
    // writer can combine with another container.
    int GetSubtype() const override { return m_info.format & SF_FORMAT_SUBMASK; }
    int Read(float* interleaved, int frames) override
    {
        return static_cast<int>(sf_readf_float(m_file, interleaved, frames));
    }

private:
    SNDFILE* m_file;
    SF_INFO m_info;
};

class CBufferSource : public IAudioSource
{
public:
    CBufferSource(std::vector<float> samples, int channels, double sampleRate, int subtype)
        : m_samples(std::move(samples)), m_channels(channels), m_sampleRate(sampleRate), m_subtype(subtype)
    {
    }

    int GetChannels() const override { return m_channels; }
    double GetSampleRate() const override { return m_sampleRate; }
    // The vector counts single samples, so 96000 stereo samples are 48000 frames.
    int64_t GetFrames() const override { return static_cast<int64_t>(m_samples.size()) / m_channels; }
    int GetSubtype() const override { return m_subtype; }
    int Read(float* interleaved, int frames) override
    {
        const int64_t left = GetFrames() - m_position;
        // Limits the copy to what is left: at frame 960 of 1000, a request for 512 copies 40
        // frames and the next call returns 0.
        const int n = static_cast<int>(std::clamp<int64_t>(frames, 0, left));
        std::memcpy(interleaved, m_samples.data() + m_position * m_channels,
                    sizeof(float) * static_cast<size_t>(n) * static_cast<size_t>(m_channels));
        m_position += n;
        return n;
    }

private:
    std::vector<float> m_samples;
    int m_channels;
    double m_sampleRate;
    int m_subtype;
    int64_t m_position = 0;
};

// Computes each stretch from the current position when it is read, so a long signal is not held in
// memory.
class CGeneratedSource : public IAudioSource
{
public:
    explicit CGeneratedSource(const SGeneratedSignal& signal) : m_signal(signal) {}

    int GetChannels() const override { return kDemoChannels; }
    double GetSampleRate() const override { return kDemoSampleRate; }
    int64_t GetFrames() const override { return m_signal.frames; }
    int GetSubtype() const override { return SF_FORMAT_PCM_24; }
    int Read(float* interleaved, int frames) override
    {
        const int n = static_cast<int>(std::clamp<int64_t>(frames, 0, m_signal.frames - m_position));
        FillGeneratedSignal(m_signal, m_position, interleaved, n);
        m_position += n;
        return n;
    }

private:
    SGeneratedSignal m_signal;
    int64_t m_position = 0;
};

std::string Lowered(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// "a/b.wav" gives "a", "/b.wav" gives "/" and "b.wav" gives ".", so the result can always stand
// before a slash.
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
} // namespace

std::unique_ptr<IAudioSource> OpenAudioSource(const std::string& input, std::string& error)
{
    // The "gen:" prefix is reserved: such an input is never looked up as a file, even when its
    // name is unknown.
    if (input.rfind("gen:", 0) == 0)
    {
        if (input == "gen:demo")
            return std::make_unique<CBufferSource>(MakeDemoSignal(), kDemoChannels, kDemoSampleRate,
                                                   SF_FORMAT_PCM_24);
        SGeneratedSignal signal;
        bool known = false;
        if (ParseGeneratedSignal(input, signal, known, error))
            return std::make_unique<CGeneratedSource>(signal);
        // A recognised name with bad values keeps the parser's own reason; only an unrecognised
        // name gets this general text.
        if (!known)
            error = "unknown generated input \"" + input +
                    "\" (there are gen:demo, gen:sine:HZ:SEC and gen:silence:SEC)";
        return nullptr;
    }
    SF_INFO info{};
    SNDFILE* file = sf_open(input.c_str(), SFM_READ, &info);
    if (!file)
    {
        error = "cannot read \"" + input + "\": " + sf_strerror(nullptr);
        return nullptr;
    }
    if (info.channels < 1 || info.channels > kMaxChannels || info.samplerate <= 0)
    {
        // No source owns the handle yet, so it must be closed here before returning.
        sf_close(file);
        error = "\"" + input + "\" has " + std::to_string(info.channels) +
                " channels; only mono and stereo files are supported";
        return nullptr;
    }
    return std::make_unique<CFileSource>(file, info);
}

int ContainerForPath(const std::string& path)
{
    // Only the last path component is searched for a dot, so "take.wav/out" has no extension and
    // gives 0.
    const std::string name = Lowered(NameOf(path));
    const size_t dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    if (extension == ".wav")
        return SF_FORMAT_WAV;
    if (extension == ".flac")
        return SF_FORMAT_FLAC;
    if (extension == ".aif" || extension == ".aiff")
        return SF_FORMAT_AIFF;
    return 0;
}

CAudioFileWriter::~CAudioFileWriter()
{
    Discard();
}

// Closes the file, then deletes the temporary. Both members are reset, so a second call does
// nothing, and after a successful Commit there is no temporary name left to delete.
void CAudioFileWriter::Discard()
{
    if (m_file)
        sf_close(m_file);
    m_file = nullptr;
    if (!m_temporary.empty())
        std::remove(m_temporary.c_str());
    m_temporary.clear();
}

bool CAudioFileWriter::Open(const std::string& path, double sampleRate, int channels, int subtype,
                            std::string& error)
{
    Discard();
    const int container = ContainerForPath(path);
    if (container == 0)
    {
        error = "cannot write \"" + path + "\": use a .wav, .flac, .aif or .aiff name";
        return false;
    }
    SF_INFO info{};
    info.samplerate = static_cast<int>(sampleRate);
    info.channels = channels;
    // libsndfile keeps container and subtype in one number. If the pair is not valid, such as
    // float samples in FLAC, the check below falls back to 24-bit.
    info.format = container | subtype;
    if (!sf_format_check(&info))
        info.format = container | SF_FORMAT_PCM_24;

    // The temporary must share the target's folder so that the rename stays within one file
    // system. "dir/out.wav" gives "dir/.out.wav.XXXXXX", and mkstemp replaces the X's in this
    // string itself.
    std::string pattern = FolderOf(path) + "/." + NameOf(path) + ".XXXXXX";
    const int descriptor = mkstemp(pattern.data());
    if (descriptor < 0)
    {
        error = "cannot write \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    // Recorded before anything else can fail, so that Discard finds the file to delete.
    m_temporary = pattern;
    // mkstemp makes the file private; the result gets the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    // The umask can only be read by setting it, hence the two calls above. A mask of 022 gives
    // mode 0644.
    fchmod(descriptor, 0666 & ~mask);
    // SF_TRUE hands the descriptor to libsndfile, so sf_close closes it as well.
    m_file = sf_open_fd(descriptor, SFM_WRITE, &info, SF_TRUE);
    if (!m_file)
    {
        close(descriptor);
        error = "cannot write \"" + path + "\": " + sf_strerror(nullptr);
        Discard();
        return false;
    }
    // Without clipping, samples beyond full scale could wrap round when converted to integers.
    sf_command(m_file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    m_path = path;
    return true;
}

// A short write counts as failure, as does a call with no file open.
bool CAudioFileWriter::Write(const float* interleaved, int frames)
{
    return m_file && sf_writef_float(m_file, interleaved, frames) == frames;
}

bool CAudioFileWriter::Commit(std::string& error)
{
    if (!m_file)
    {
        error = "cannot write \"" + m_path + "\"";
        return false;
    }
    // Closing comes first because it completes the header and can itself report an error; only a
    // file that closed properly replaces the target.
    const int closed = sf_close(m_file);
    m_file = nullptr;
    if (closed != 0 || std::rename(m_temporary.c_str(), m_path.c_str()) != 0)
    {
        error = "cannot write \"" + m_path +
                "\": " + (closed != 0 ? sf_error_number(closed) : std::strerror(errno));
        Discard();
        return false;
    }
    m_temporary.clear();
    return true;
}

} // namespace VandrelHost
