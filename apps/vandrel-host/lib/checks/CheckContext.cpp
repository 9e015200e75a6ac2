/*
 * Supplies what the checks share: results and notes, repeatable random draws, test signals,
 * guarded buffers and a thread to render on. A check can create an instance through CCheckContext,
 * fill CBlockBuffers from a CTestSignal, call RenderBlock inside RunOnAudioThread and then ask
 * Fault whether the plug-in broke a rule. Two globals are shared between threads and therefore
 * atomic: the name of the last call into the plug-in and the current CAudioThread.
 */
#include "CheckContext.h"

#include <zlib.h>

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace VandrelHost::Checks
{

namespace
{

// Holds only the pointer, so the text passed to SetLastKitCall must stay alive; string literals
// do.
constinit std::atomic<const char*> g_lastKitCall{nullptr};

// A NaN no plug-in writes by accident.
constexpr uint32_t kCanaryBits = 0x7FBADBADu;

float Canary()
{
    float value;
    std::memcpy(&value, &kCanaryBits, sizeof value);
    return value;
}

// Compares bits, because a NaN is unequal even to itself under ==.
bool IsCanary(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits == kCanaryBits;
}

// An FNV-1a hash, so a name gives the same number in every run and build. The unsigned product
// wraps modulo 2^32 by design.
uint32_t NameHash(const std::string& name)
{
    uint32_t hash = 2166136261u;
    for (char c : name)
        hash = (hash ^ uint8_t(c)) * 16777619u;
    return hash;
}

// Uses the error_code overloads, so a folder that cannot be read gives 0 instead of an exception.
int CountEntries(const char* folder)
{
    std::error_code error;
    int count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

// The results are given by position, so their order here has to follow the members of
// SRtProbeCounts.
SRtProbeCounts Difference(const SRtProbeCounts& a, const SRtProbeCounts& b)
{
    return {a.allocations - b.allocations,
            a.frees - b.frees,
            a.uncontendedLocks - b.uncontendedLocks,
            a.contendedLocks - b.contendedLocks,
            a.waits - b.waits,
            a.sleeps - b.sleeps,
            a.unexplainedSwitches - b.unexplainedSwitches,
            a.blockingCalls - b.blockingCalls};
}

void Add(SRtProbeCounts& sum, const SRtProbeCounts& more)
{
    sum.allocations += more.allocations;
    sum.frees += more.frees;
    sum.uncontendedLocks += more.uncontendedLocks;
    sum.contendedLocks += more.contendedLocks;
    sum.waits += more.waits;
    sum.sleeps += more.sleeps;
    sum.unexplainedSwitches += more.unexplainedSwitches;
    sum.blockingCalls += more.blockingCalls;
}

} // namespace

void SetLastKitCall(const char* call)
{
    g_lastKitCall.store(call, std::memory_order_relaxed);
}

std::string LastKitCall()
{
    const char* call = g_lastKitCall.load(std::memory_order_relaxed);
    return call ? call : "none";
}

// Mixing the name into the seed gives differently named checks their own random sequence,
// repeatable for the same seed. With seed 0 the product is 0 and the name's hash is used alone.
CCheckContext::CCheckContext(CPluginModule& module_, const SValidateOptions& options, const std::string& name,
                             SProbeTally* tally)
    : module(module_), quick(options.quick), rates(options.rates), blocks(options.blocks),
      random(NameHash(name) ^ (options.seed * 2654435761u)), m_tally(tally)
{
}

// Overrides whatever result stood before. From the twelfth note on, further reasons are dropped
// but the result still changes.
void CCheckContext::Fail(const std::string& why)
{
    m_result = ECheckResult::kFail;
    if (m_notes.size() < 12)
        m_notes.push_back(why);
}

void CCheckContext::FailAt(double rate, int block, const std::string& why)
{
    // Asked before Fail changes the result, so the rate and block kept are those of the first
    // failure.
    if (!Failed())
    {
        m_failRate = rate;
        m_failBlock = block;
    }
    Fail(why);
}

void CCheckContext::Warn(const std::string& why)
{
    // Only a pass is lowered to a warning; a failure or a skip stands.
    if (m_result == ECheckResult::kPass)
        m_result = ECheckResult::kWarn;
    if (m_notes.size() < 12)
        m_notes.push_back(why);
}

void CCheckContext::Skip(const std::string& why)
{
    m_result = ECheckResult::kSkip;
    m_notes.push_back(why);
}

void CCheckContext::Note(const std::string& text)
{
    m_notes.push_back(text);
}

// Prefers two channels in and two out, and falls back to type 0 when FindType answers a negative
// index.
int CCheckContext::MainType() const
{
    const int stereo = module.FindType(2, 2);
    return stereo >= 0 ? stereo : 0;
}

int CCheckContext::MainOutputs() const
{
    return module.Types()[size_t(MainType())].outChannels;
}

// Starts at 1, so an empty list still gives a usable block size.
int CCheckContext::MaxBlock() const
{
    int largest = 1;
    for (int block : blocks)
        largest = std::max(largest, block);
    return largest;
}

// A negative type stands for MainType. A null result has already been recorded as a failure, so
// callers can simply return.
std::unique_ptr<CPluginInstance> CCheckContext::Create(double rate, int maxBlock, int type)
{
    SInstanceConfig config;
    config.sampleRate = rate;
    config.maxBlock = maxBlock;
    SetLastKitCall("create");
    std::unique_ptr<CPluginInstance> instance = module.Create(type < 0 ? MainType() : type, config);
    if (!instance)
        Fail("the plug-in refused an instance at " + RateText(rate) + ", block " + std::to_string(maxBlock));
    return instance;
}

// `before` is a snapshot taken ahead of the call; the difference to the counters now goes to the
// tally of first blocks or to that of the rest.
void CCheckContext::CountProbe(const SRtProbeCounts& before, bool firstBlock)
{
    if (m_tally)
        Add(firstBlock ? m_tally->first : m_tally->rest, Difference(RtProbeCounts(), before));
}

int CCheckContext::RandomInt(int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(random);
}

double CCheckContext::RandomUnit()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(random);
}

// The two extremes come up about once in ten draws each, far more often than a plain 32-bit draw
// would give them.
int32_t CCheckContext::RandomValue()
{
    switch (RandomInt(0, 9))
    {
    case 0:
        return INT32_MIN;
    case 1:
        return INT32_MAX;
    default:
        return int32_t(random());
    }
}

CTestSignal::CTestSignal(double rate, int64_t frames, uint32_t seed, bool continuous)
{
    std::mt19937 noise(seed);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    // Segments of 50 ms, 2400 frames at 48000 Hz, take turns: noise, sine, square wave, clicks,
    // silence. A continuous signal repeats only the first three.
    const int64_t segment = std::max<int64_t>(1, int64_t(rate * 0.05));
    for (int c = 0; c < 2; ++c)
    {
        std::vector<float>& out = m_channels[c];
        out.resize(size_t(std::max<int64_t>(frames, 0)));
        for (int64_t i = 0; i < frames; ++i)
        {
            const int64_t at = i % segment;
            float value = 0.0f;
            switch ((i / segment) % (continuous ? 3 : 5))
            {
            case 0:
                value = uniform(noise);
                break;
            case 1:
                // 440 Hz in the first channel and 880 Hz in the second, so swapped or merged
                // channels make a difference.
                value = 0.5f * float(std::sin(2.0 * M_PI * 440.0 * (c + 1) * double(i) / rate));
                break;
            case 2:
                value = std::fmod(double(i) * 100.0 / rate, 1.0) < 0.5 ? 1.0f : -1.0f;
                break;
            case 3:
                // A single full-scale sample every 10 ms, counted from the start of the segment:
                // frames 0, 480, 960 and so on at 48000 Hz.
                value = at % std::max<int64_t>(1, int64_t(rate * 0.01)) == 0 ? 1.0f : 0.0f;
                break;
            default:
                break;
            }
            out[size_t(i)] = value;
        }
    }
}

// Each channel is stored with kGuard extra samples on both sides, and the pointers handed out
// start after the front guard. They stay valid because the stores are not resized afterwards.
CBlockBuffers::CBlockBuffers(const CPluginInstance& instance, int maxBlock) : m_capacity(maxBlock)
{
    const SInstanceInfo info = instance.Info();
    const auto make = [&](int count, std::vector<std::vector<float>>& store, std::vector<float*>& pointers)
    {
        store.assign(size_t(std::max(count, 0)), std::vector<float>(size_t(maxBlock + 2 * kGuard), 0.0f));
        for (auto& channel : store)
            pointers.push_back(channel.data() + kGuard);
    };
    make(info.inputBuffers, m_inStore, m_in);
    make(info.outputBuffers, m_outStore, m_out);
    m_inCopy.assign(m_in.size(), std::vector<float>(size_t(maxBlock), 0.0f));
}

// n must not exceed the maxBlock given to the constructor, since inputs and their copies are
// filled up to n.
void CBlockBuffers::Prepare(const CTestSignal& signal, int64_t at, int n)
{
    for (size_t c = 0; c < m_in.size(); ++c)
    {
        const float* source = signal.Channel(int(c));
        for (int i = 0; i < n; ++i)
            m_in[c][i] = at + i < signal.Frames() ? source[at + i] : 0.0f;
        std::memcpy(m_inCopy[c].data(), m_in[c], size_t(n) * sizeof(float));
    }
    for (size_t c = 0; c < m_out.size(); ++c)
    {
        std::fill(m_outStore[c].begin(), m_outStore[c].begin() + kGuard, Canary());
        // The rear guard starts at n, not at the end of the buffer, so a short block written at
        // full length is noticed too. With room for 64 and n at 40, frame 40 is already guarded.
        std::fill(m_out[c] + n, m_out[c] + std::min(n + kGuard, m_capacity + kGuard), Canary());
    }
}

void CBlockBuffers::PrepareSilence(int n)
{
    // A signal without frames makes Prepare fill in zeros throughout.
    static const CTestSignal kNone(1.0, 0, 0);
    Prepare(kNone, 0, n);
}

// Returns the first fault found, or an empty string. `peak` is only ever raised, so one variable
// can collect the maximum over many blocks, and it covers the main outputs alone.
std::string CBlockBuffers::Fault(int n, int mainOutputs, double* peak) const
{
    for (size_t c = 0; c < m_out.size(); ++c)
    {
        for (int i = -kGuard; i < 0; ++i)
            if (!IsCanary(m_out[c][i]))
                return "a write before output " + std::to_string(c + 1);
        for (int i = n; i < std::min(n + kGuard, m_capacity + kGuard); ++i)
            if (!IsCanary(m_out[c][i]))
                return "a write past n to output " + std::to_string(c + 1) + " (frame " + std::to_string(i) +
                       " of a block of " + std::to_string(n) + ")";
        for (int i = 0; i < n; ++i)
        {
            const float value = m_out[c][i];
            if (!std::isfinite(value))
                return std::string(std::isnan(value) ? "NaN" : "Inf") + " in output " +
                       std::to_string(c + 1) + " at frame " + std::to_string(i);
            if (peak && int(c) < mainOutputs)
                *peak = std::max(*peak, double(std::fabs(value)));
        }
    }
    // Compared as bytes, so even a change from 0.0 to -0.0 counts as a write.
    for (size_t c = 0; c < m_in.size(); ++c)
        if (std::memcmp(m_in[c], m_inCopy[c].data(), size_t(n) * sizeof(float)) != 0)
            return "the plug-in wrote to input " + std::to_string(c + 1);
    return {};
}

bool RenderBlock(CCheckContext& context, CPluginInstance& instance, CBlockBuffers& buffers, int n,
                 bool firstBlock, double rate)
{
    const bool rendered = ArmedKitCall(context, "render", firstBlock,
                                       [&] { return instance.Render(buffers.In(), buffers.Out(), n); });
    if (!rendered)
    {
        context.FailAt(rate, n,
                       "the plug-in refused to render a block of " + std::to_string(n) + " at " +
                           RateText(rate));
        return false;
    }
    return true;
}

// The mutex guards job, done and stop. One condition variable serves both directions, which is why
// each side waits on its own predicate.
struct CAudioThread::SState
{
    std::mutex mutex;
    std::condition_variable wake;
    const std::function<void()>* job = nullptr;
    bool done = false;
    bool stop = false;
    std::thread thread;
};

namespace
{
constinit std::atomic<CAudioThread*> g_audioThread{nullptr};
}

CAudioThread::CAudioThread() : m_state(std::make_unique<SState>())
{
    SState& state = *m_state;
    state.thread = std::thread(
        [&state]
        {
            std::unique_lock<std::mutex> lock(state.mutex);
            for (;;)
            {
                state.wake.wait(lock, [&] { return state.stop || state.job; });
                if (state.stop)
                    return;
                const std::function<void()>* job = state.job;
                // Released while the job runs, so the mutex is not held during the plug-in's work.
                lock.unlock();
                (*job)();
                lock.lock();
                // Without this reset the wait above would find the same job again and repeat it.
                state.job = nullptr;
                state.done = true;
                state.wake.notify_all();
            }
        });
    g_audioThread.store(this);
}

CAudioThread::~CAudioThread()
{
    // Withdrawn first, so a later RunOnAudioThread starts a thread of its own instead of using
    // this one. stop is set under the lock so the worker cannot miss it between testing and
    // sleeping.
    g_audioThread.store(nullptr);
    {
        std::lock_guard<std::mutex> lock(m_state->mutex);
        m_state->stop = true;
    }
    m_state->wake.notify_all();
    m_state->thread.join();
}

// Keeps only the job's address, which is enough because it returns after the job is done. Expects
// one caller at a time, and not the job itself, which would wait for its own end.
void CAudioThread::Run(const std::function<void()>& job)
{
    std::unique_lock<std::mutex> lock(m_state->mutex);
    m_state->job = &job;
    m_state->done = false;
    m_state->wake.notify_all();
    m_state->wake.wait(lock, [&] { return m_state->done; });
}

// Blocks either way, so a job may capture the caller's locals by reference.
void RunOnAudioThread(const std::function<void()>& job)
{
    if (CAudioThread* audio = g_audioThread.load())
        return audio->Run(job);
    std::thread audio(job);
    audio.join();
}

// Renders one silent block on the audio thread. A refused instance or render is ignored, as no
// check result depends on it.
void WarmAudioThread(CPluginModule& module)
{
    const int stereo = module.FindType(2, 2);
    SetLastKitCall("create");
    std::unique_ptr<CPluginInstance> instance =
        module.Create(stereo >= 0 ? stereo : 0, SInstanceConfig{48000, 64});
    if (!instance)
        return;
    CBlockBuffers buffers(*instance, 64);
    buffers.PrepareSilence(64);
    RunOnAudioThread(
        [&]
        {
            SetLastKitCall("render");
            instance->Render(buffers.In(), buffers.Out(), 64);
        });
    // Set here because the instance is destroyed on leaving this function.
    SetLastKitCall("destroy");
}

// Pass the previous result as crc to continue over several blocks. It covers the raw bytes, so
// only bit-identical samples are sure to match.
uint32_t SampleCrc(uint32_t crc, const float* samples, int n)
{
    return uint32_t(crc32(crc, reinterpret_cast<const Bytef*>(samples), uInt(size_t(n) * sizeof(float))));
}

std::vector<int> AutomatableControls(const CPluginInstance& instance)
{
    std::vector<int> controls;
    for (int n = 1; n <= instance.ControlCount(); ++n)
    {
        const SControlInfo info = instance.Control(n);
        if (info.automatable && !info.masterBypass)
            controls.push_back(n);
    }
    return controls;
}

int BypassControl(const CPluginInstance& instance)
{
    for (int n = 1; n <= instance.ControlCount(); ++n)
        if (instance.Control(n).masterBypass)
            return n;
    return 0;
}

// Draws in control order, so the same seed and the same controls give the same settings.
std::vector<std::pair<int, int32_t>> RandomSettings(CCheckContext& context, const CPluginInstance& instance)
{
    std::vector<std::pair<int, int32_t>> settings;
    for (int n : AutomatableControls(instance))
        settings.emplace_back(n, context.RandomValue());
    return settings;
}

void Apply(CPluginInstance& instance, const std::vector<std::pair<int, int32_t>>& settings)
{
    SetLastKitCall("setControlValue");
    for (const auto& [n, L] : settings)
        instance.Set(n, L);
}

// Rounds to whole hertz: 44100.0 becomes "44100 Hz".
std::string RateText(double rate)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.0f Hz", rate);
    return text;
}

int CountThreads()
{
    return CountEntries("/proc/self/task");
}

// The count includes the descriptor opened to read the folder itself, so use it to compare two
// readings, not as an exact number.
int CountDescriptors()
{
    return CountEntries("/proc/self/fd");
}

} // namespace VandrelHost::Checks
