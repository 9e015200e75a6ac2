/*
 * Runs a fixed table of checks against one plug-in module and gathers their results in a report.
 * Validate fills in the default rates and block sizes, warms up the audio thread, then walks the
 * table in order, giving each selected check its own context and a deadline kept by a watchdog
 * thread. Checks marked as feeding the realtime check add to a shared tally, which the last entry
 * judges. A missed deadline ends the whole process, so no report comes back in that case.
 */
#include "CValidator.h"

#include "CPluginModule.h"
#include "checks/Checks.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

namespace VandrelHost
{

namespace
{

using namespace Checks;
using Clock = std::chrono::steady_clock;

constexpr int kExitHang = 3;

struct SCheck
{
    const char* name;
    void (*run)(CCheckContext&);
    bool feedsRealtime; // its kit calls count for the realtime check
};

// Table order is both run order and report order. The realtime entry has no function, since
// Validate judges it from the tally, and it stands last so that the selected checks feeding it
// have already run.
const SCheck kChecks[] = {
    {"load", CheckLoad, false},
    {"open-close", CheckOpenClose, false},
    {"module-reload", CheckModuleReload, false},
    {"controls", CheckControls, false},
    {"page-table", CheckPageTable, false},
    {"process", CheckProcess, true},
    {"determinism", CheckDeterminism, false},
    {"settings-from-first-sample", CheckSettingsFromFirstSample, false},
    {"latency", CheckLatency, false},
    {"sample-rate-change", CheckSampleRateChange, false},
    {"bypass", CheckBypass, false},
    {"non-finite-input", CheckNonFiniteInput, false},
    {"state-roundtrip", CheckStateRoundtrip, false},
    {"state-corrupt", CheckStateCorrupt, false},
    {"automation", CheckAutomation, true},
    {"threads", CheckThreads, false},
    {"rate-change-during-render", CheckRateChangeDuringRender, false},
    {"instances-isolated", CheckInstancesIsolated, false},
    {"midi", CheckMIDI, true},
    {"transport", CheckTransport, false},
    {"editor", CheckEditor, false},
    {"realtime", nullptr, false},
};

// Gives each check a deadline; when one passes, tells the listener which
// check hung in which kit call and ends the process.
class CWatchdog
{
public:
    CWatchdog(double seconds, IValidateListener* listener) : m_seconds(seconds), m_listener(listener)
    {
        // The thread starts in the constructor's body, when the mutex, the condition and the flags
        // it uses already exist.
        m_thread = std::thread([this] { Watch(); });
    }
    ~CWatchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The flag is set under the lock so that the watcher cannot test it, miss the wake-up
            // and then sleep for ever, which would block the join.
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

    // Arms the watchdog, replacing any earlier deadline. The wake-up is needed because a disarmed
    // watcher waits with no time limit.
    void Start(const std::string& check)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_check = check;
        m_deadline = Clock::now() +
                     std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(m_seconds));
        m_armed = true;
        m_wake.notify_all();
    }
    void Stop()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // No wake-up is needed: the watcher either notices at the old deadline that it is
        // disarmed, or is woken by the next Start or the destructor.
        m_armed = false;
    }

private:
    void Watch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop)
        {
            if (!m_armed)
            {
                m_wake.wait(lock);
                continue;
            }
            // A timeout alone proves nothing, since the check may have ended, or another Start may
            // have moved the deadline, before the lock was taken again. The state and the clock
            // are therefore tested once more under the lock.
            if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed && !m_stop &&
                Clock::now() >= m_deadline)
            {
                // The lock is still held, so a check that finishes late blocks in Stop until the
                // process ends and cannot report a result after the hang.
                if (m_listener)
                    m_listener->OnHang(m_check, LastKitCall());
                // _Exit runs no destructors or exit handlers, which could wait on the hung thread.
                // It need not flush open streams either, so that is done first.
                std::fflush(nullptr);
                std::_Exit(kExitHang);
            }
        }
    }

    double m_seconds;
    IValidateListener* m_listener;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::string m_check;
    Clock::time_point m_deadline{};
    bool m_armed = false;
    bool m_stop = false;
    std::thread m_thread;
};

bool Selected(const SValidateOptions& options, const std::string& name)
{
    return options.only.empty() ||
           std::find(options.only.begin(), options.only.end(), name) != options.only.end();
}

template <typename T>
std::string JoinList(const std::vector<T>& values)
{
    std::ostringstream text;
    // The classic locale keeps a decimal point and adds no digit grouping, so the comma only ever
    // separates values: 44100 and 48000 give "44100,48000".
    text.imbue(std::locale::classic());
    for (size_t i = 0; i < values.size(); ++i)
        text << (i ? "," : "") << values[i];
    return text.str();
}

// Lists given by the caller win; only empty ones are filled. This comes before the checks run
// because the reproduction lines print the lists in full.
SValidateOptions WithLevelDefaults(const SValidateOptions& options)
{
    SValidateOptions filled = options;
    if (filled.rates.empty())
        filled.rates = options.quick ? std::vector<double>{44100, 48000, 96000}
                                     : std::vector<double>{22050, 44100, 48000, 88200, 96000, 192000};
    if (filled.blocks.empty())
        filled.blocks = options.quick ? std::vector<int>{1, 64, 512, 4096}
                                      : std::vector<int>{1, 2, 3, 7, 16, 64, 256, 511, 512, 1024, 4096};
    return filled;
}

// Narrows the command to the failing rate and block size where the context recorded them; 0 means
// not recorded and keeps the full list. A quick run of "process" failing at 48000 with no block
// recorded ends in "--rates 48000 --blocks 1,64,512,4096".
std::string Reproduction(const SValidateOptions& options, const std::string& name,
                         const CCheckContext& context)
{
    std::string line = options.command + " validate" + (options.quick ? " --quick" : "") + " --only " + name +
                       " --seed " + std::to_string(options.seed);
    if (context.FailRate() > 0.0)
        line += " --rates " + JoinList(std::vector<double>{context.FailRate()});
    else
        line += " --rates " + JoinList(options.rates);
    if (context.FailBlock() > 0)
        line += " --blocks " + std::to_string(context.FailBlock());
    else
        line += " --blocks " + JoinList(options.blocks);
    return line;
}

} // namespace

const char* CheckResultText(ECheckResult result)
{
    switch (result)
    {
    case ECheckResult::kPass:
        return "PASS";
    case ECheckResult::kFail:
        return "FAIL";
    case ECheckResult::kSkip:
        return "SKIP";
    case ECheckResult::kWarn:
        return "WARN";
    }
    return "FAIL";
}

bool SValidateReport::Failed() const
{
    // Warnings and skips do not count as failure, and neither does an empty report.
    return std::any_of(checks.begin(), checks.end(),
                       [](const SCheckResult& check) { return check.result == ECheckResult::kFail; });
}

const std::vector<std::string>& ValidateCheckNames()
{
    static const std::vector<std::string> names = []
    {
        std::vector<std::string> all;
        for (const SCheck& check : kChecks)
            all.push_back(check.name);
        return all;
    }();
    return names;
}

bool ValidateKnowsChecks(const std::vector<std::string>& only, std::string* unknown)
{
    const std::vector<std::string>& names = ValidateCheckNames();
    for (const std::string& name : only)
        if (std::find(names.begin(), names.end(), name) == names.end())
        {
            // The name is written only on failure; an empty list passes.
            if (unknown)
                *unknown = name;
            return false;
        }
    return true;
}

SValidateReport Validate(CPluginModule& module, const SValidateOptions& given, IValidateListener* listener)
{
    const SValidateOptions options = WithLevelDefaults(given);
    SValidateReport report;
    SProbeTally tally;
    // Marks by table index which feeding checks have already added to the tally, so that none is
    // run twice for the realtime verdict.
    bool fed[std::size(kChecks)] = {};
    RtProbeSetTrap(options.trap);
    CWatchdog watchdog(options.timeoutSeconds, listener);
    CAudioThread audioThread;
    // The warm-up calls into the module too, so it gets a deadline under a name of its own.
    watchdog.Start("start-up");
    WarmAudioThread(module);
    watchdog.Stop();

    // Runs one check under the watchdog and packs up its outcome. The check must have a function.
    // `counts` is null for a check whose kit calls should stay out of the tally.
    const auto runOne = [&](const SCheck& check, SProbeTally* counts)
    {
        CCheckContext context(module, options, check.name, counts);
        watchdog.Start(check.name);
        const auto started = Clock::now();
        check.run(context);
        // A reloaded module meets the audio thread afresh.
        if (check.run == CheckModuleReload)
            WarmAudioThread(module);
        watchdog.Stop();
        SCheckResult result;
        result.name = check.name;
        result.result = context.Result();
        result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        result.notes = context.Notes();
        result.reproduce = Reproduction(options, check.name, context);
        return result;
    };

    for (size_t i = 0; i < std::size(kChecks); ++i)
    {
        const SCheck& check = kChecks[i];
        if (!Selected(options, check.name))
            continue;
        if (check.run)
        {
            report.checks.push_back(runOne(check, check.feedsRealtime ? &tally : nullptr));
            fed[i] = check.feedsRealtime;
            if (listener)
                listener->OnCheckDone(report.checks.back());
            continue;
        }

        // realtime: what the probe saw in the checks that feed it, running
        // those that were not selected.
        const auto started = Clock::now();
        CCheckContext judge(module, options, check.name, nullptr);
        if (!RtProbeAvailable())
            judge.Skip("this build carries no probe (sanitizer build)");
        else
        {
            // With only "realtime" selected, process, automation and midi run here; with "midi"
            // selected as well, only the other two do. Their results stay out of the report and do
            // not reach the listener; a failure only adds a note to the realtime result.
            for (size_t k = 0; k < std::size(kChecks); ++k)
                if (kChecks[k].feedsRealtime && !fed[k])
                {
                    const SCheckResult fedResult = runOne(kChecks[k], &tally);
                    if (fedResult.result == ECheckResult::kFail)
                        judge.Note(std::string("(") + kChecks[k].name + " failed: " +
                                   (fedResult.notes.empty() ? std::string() : fedResult.notes.front()) + ")");
                }
            // The deadline is armed only now because the runs above armed and disarmed it under
            // their own names. The time reported for realtime still includes them.
            watchdog.Start(check.name);
            JudgeRealtime(judge, tally);
            watchdog.Stop();
        }
        SCheckResult result;
        result.name = check.name;
        result.result = judge.Result();
        result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
        result.notes = judge.Notes();
        result.reproduce = Reproduction(options, check.name, judge);
        report.checks.push_back(result);
        if (listener)
            listener->OnCheckDone(result);
    }
    RtProbeSetTrap(false);
    return report;
}

} // namespace VandrelHost
