#pragma once

// What every check of the validator shares: its verdict and notes, the
// seeded random source, instances, guarded buffers, the test signal, the
// audio thread and the probe-armed kit calls.
#include "CPluginInstance.h"
#include "CPluginModule.h"
#include "CValidator.h"
#include "RtProbe.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace VandrelHost::Checks
{

// The last call into the kit, kept for the watchdog; `call` is a literal.
void SetLastKitCall(const char* call);
std::string LastKitCall();

// What the probe saw over kit calls on the audio thread: the first block
// after (re)initialisation apart from the rest.
struct SProbeTally
{
    SRtProbeCounts first;
    SRtProbeCounts rest;
};

class CCheckContext
{
public:
    CCheckContext(CPluginModule& module, const SValidateOptions& options, const std::string& name,
                  SProbeTally* tally);

    CPluginModule& module;
    const bool quick;
    const std::vector<double> rates;
    const std::vector<int> blocks;
    std::mt19937 random;

    void Fail(const std::string& why);
    // Remembers the rate and block the failure shows at, for the
    // reproduction line.
    void FailAt(double rate, int block, const std::string& why);
    void Warn(const std::string& why);
    void Skip(const std::string& why);
    void Note(const std::string& text);
    bool Failed() const { return m_result == ECheckResult::kFail; }
    ECheckResult Result() const { return m_result; }
    const std::vector<std::string>& Notes() const { return m_notes; }
    double FailRate() const { return m_failRate; }
    int FailBlock() const { return m_failBlock; }

    // The stereo type, else the first.
    int MainType() const;
    // The main type's output channels.
    int MainOutputs() const;
    int MaxBlock() const;
    // A fresh instance of the main type, or null after a FAIL.
    std::unique_ptr<CPluginInstance> Create(double rate, int maxBlock, int type = -1);

    // Adds the probe's counts since `before` to the tally, if any.
    void CountProbe(const SRtProbeCounts& before, bool firstBlock);

    int RandomInt(int low, int high); // inclusive
    double RandomUnit();
    int32_t RandomValue(); // a host value, now and then an extreme

private:
    ECheckResult m_result = ECheckResult::kPass;
    std::vector<std::string> m_notes;
    SProbeTally* m_tally;
    double m_failRate = 0.0;
    int m_failBlock = 0;
};

// Calls `call` armed, as a kit call on the audio thread, and counts what
// the probe saw.
template <typename Call>
auto ArmedKitCall(CCheckContext& context, const char* name, bool firstBlock, Call&& call)
{
    SetLastKitCall(name);
    const SRtProbeCounts before = RtProbeCounts();
    RtProbeArm();
    auto result = call();
    RtProbeDisarm();
    context.CountProbe(before, firstBlock);
    return result;
}

// Stereo test music for the checks: noise bursts, a sine, a full-scale
// square, impulses and silence in turn; `continuous` keeps only the noise,
// sine and square, so that no block of any size is silent.
class CTestSignal
{
public:
    CTestSignal(double rate, int64_t frames, uint32_t seed, bool continuous = false);
    int64_t Frames() const { return int64_t(m_channels[0].size()); }
    const float* Channel(int c) const { return m_channels[size_t(c & 1)].data(); }
    // Replaces one sample (of channels c, c + 2, ...); frames past the end are ignored.
    void Set(int c, int64_t frame, float value)
    {
        if (frame >= 0 && frame < Frames())
            m_channels[size_t(c & 1)][size_t(frame)] = value;
    }

private:
    std::vector<float> m_channels[2];
};

// The buffers of one instance with canaries after each output and a copy
// of the inputs, so writes past n and writes to inputs show.
class CBlockBuffers
{
public:
    CBlockBuffers(const CPluginInstance& instance, int maxBlock);

    int Inputs() const { return int(m_in.size()); }
    int Outputs() const { return int(m_out.size()); }
    const float* const* In() const { return m_in.data(); }
    float* const* Out() const { return m_out.data(); }
    float* Input(int c) { return m_in[size_t(c)]; }
    const float* Output(int c) const { return m_out[size_t(c)]; }

    // Copies frames [at, at + n) of the signal in (zeros past its end) and
    // sets the canaries for a block of n.
    void Prepare(const CTestSignal& signal, int64_t at, int n);
    void PrepareSilence(int n);
    // The first fault of the last block, empty when there is none.
    std::string Fault(int n, int mainOutputs, double* peak = nullptr) const;

private:
    static constexpr int kGuard = 64;
    int m_capacity;
    std::vector<std::vector<float>> m_inStore, m_outStore, m_inCopy;
    std::vector<float*> m_in, m_out;
};

// Renders one block armed on the calling thread; false after a FAIL.
bool RenderBlock(CCheckContext& context, CPluginInstance& instance, CBlockBuffers& buffers, int n,
                 bool firstBlock, double rate);

// The host's audio thread: one thread that runs each job given to it while
// the caller waits, the way a host's engine keeps its thread.
class CAudioThread
{
public:
    CAudioThread();
    ~CAudioThread();
    CAudioThread(const CAudioThread&) = delete;
    CAudioThread& operator=(const CAudioThread&) = delete;
    void Run(const std::function<void()>& job);

private:
    struct SState;
    std::unique_ptr<SState> m_state;
};

// Runs `job` on the audio thread of the validation under way (else on a
// thread of its own) and waits.
void RunOnAudioThread(const std::function<void()>& job);

// Renders a block on the audio thread unarmed, as a running host has done
// before it loads the plug-in's instance: the thread's first call into a
// loaded module sets up the module's thread-local storage.
void WarmAudioThread(CPluginModule& module);

// CRC-32 of the samples' bytes.
uint32_t SampleCrc(uint32_t crc, const float* samples, int n);

// The controls a host automates, bypass left out.
std::vector<int> AutomatableControls(const CPluginInstance& instance);
// The master bypass control, or 0.
int BypassControl(const CPluginInstance& instance);
// Seeded random values on the automatable controls; the same sequence for
// the same random state.
std::vector<std::pair<int, int32_t>> RandomSettings(CCheckContext& context, const CPluginInstance& instance);
void Apply(CPluginInstance& instance, const std::vector<std::pair<int, int32_t>>& settings);

std::string RateText(double rate);
int CountThreads();
int CountDescriptors();

} // namespace VandrelHost::Checks
