/*
 * Shared support for the host's tests: it runs the command line inside the test process and
 * handles the files the tests make. Host() calls RunHost() with string streams and returns the
 * exit code and both texts as a CRun; InProcessHost() does the same with another backend. Tests
 * derived from HostTest get a fresh folder, build file names with Path(), and write or read audio
 * through libsndfile.
 */
#pragma once

#include "HostCommandLine.h"

#include <sndfile.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace HostTests
{

// The -1 marks a run that has not set a code.
struct CRun
{
    int code = -1;
    std::string out;
    std::string err;
};

inline CRun Host(const std::vector<std::string>& args, const VandrelHost::SRunOptions& options = {})
{
    std::ostringstream out;
    std::ostringstream err;
    CRun run;
    run.code = VandrelHost::RunHost(args, out, err, options);
    run.out = out.str();
    run.err = err.str();
    return run;
}

// `process` and `presets` through the plug-in compiled into the tests.
inline CRun InProcessHost(const std::vector<std::string>& args)
{
    VandrelHost::SRunOptions options;
    options.backend = VandrelHost::EProcessBackend::kInProcess;
    return Host(args, options);
}

inline std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
    // not an error.
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A folder of its own per test, removed afterwards.
class HostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vandrel-host-XXXXXX").string();
        // A fatal failure in SetUp() keeps the test body from running, so no test works with an
        // empty `folder`.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Path(const std::string& name) const { return folder + "/" + name; }

    // A sine of `frames` frames at 0.5 in every channel.
    std::string WriteSine(const std::string& name, int format, int channels, int rate, int frames)
    {
        SF_INFO info{};
        info.samplerate = rate;
        info.channels = channels;
        info.format = format;
        SNDFILE* file = sf_open(Path(name).c_str(), SFM_WRITE, &info);
        EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
        std::vector<float> samples(static_cast<size_t>(frames) * static_cast<size_t>(channels));
        // Samples are interleaved. Adding c shifts each channel by one radian, so channels can be
        // told apart: at frame 0 the first is 0 and the second 0.5 * sin(1), about 0.42.
        for (int f = 0; f < frames; ++f)
            for (int c = 0; c < channels; ++c)
                samples[static_cast<size_t>(f * channels + c)] =
                    static_cast<float>(0.5 * std::sin(2.0 * 3.141592653589793 * 440.0 * f / rate + c));
        // A failed open has been reported above without ending the test, so the null handle must
        // not be used here.
        if (file)
        {
            sf_writef_float(file, samples.data(), frames);
            sf_close(file);
        }
        return Path(name);
    }

    // Rate, channels, frames and format of a file; format 0 when unreadable.
    static SF_INFO Info(const std::string& path)
    {
        // libsndfile expects a zeroed format when it opens a file for reading.
        SF_INFO info{};
        if (SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info))
            sf_close(file);
        return info;
    }

    static std::vector<float> Samples(const std::string& path)
    {
        SF_INFO info{};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        if (!file)
            return {};
        // Frames times channels, interleaved; sf_readf_float counts in frames, not in single
        // samples.
        std::vector<float> samples(static_cast<size_t>(info.frames) * static_cast<size_t>(info.channels));
        sf_readf_float(file, samples.data(), info.frames);
        sf_close(file);
        return samples;
    }

    std::string folder;
};

} // namespace HostTests
