// The validator against the fixture plug-in: it passes the well-behaved
// fixture, and fails the right check for each misdeed the fixture can be
// told to commit in render.
#include "CValidator.h"
#include "HostCommandLine.h"
#include "RtProbe.h"
#include "support/HostTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <sstream>
#include <vector>

using HostTests::Plugin;
using VandrelHost::ECheckResult;
using VandrelHost::SCheckResult;
using VandrelHost::SValidateOptions;
using VandrelHost::SValidateReport;
using VandrelHost::Validate;

namespace
{

// Tells instances created in its scope to misbehave.
class CFixtureFault
{
public:
    // setenv replaces a value already set and acts on the whole process, so two of these must not
    // overlap: the destructor removes the variable and does not bring back an earlier fault.
    // Construct it before the run whose instances should misbehave.
    explicit CFixtureFault(const char* fault) { setenv("KIT_FIXTURE_FAULT", fault, 1); }
    ~CFixtureFault() { unsetenv("KIT_FIXTURE_FAULT"); }
};

// Calls the validator directly, in quick mode and with no listener, so a test sees nothing but the
// returned report. An empty list selects no check by name; the test of the well-behaved fixture
// relies on that to get the full set. The seed is fixed by default to keep runs comparable.
SValidateReport RunChecks(std::vector<std::string> only, uint32_t seed = 1)
{
    SValidateOptions options;
    options.quick = true;
    options.only = std::move(only);
    options.seed = seed;
    return Validate(Plugin(), options, nullptr);
}

const SCheckResult& Find(const SValidateReport& report, const std::string& name)
{
    for (const SCheckResult& check : report.checks)
        if (check.name == name)
            return check;
    // Static because the function returns a reference, which must stay valid after the call. Its
    // kFail alone would satisfy a test that expects a failure, hence the ADD_FAILURE beside it.
    static const SCheckResult kMissing{"missing", ECheckResult::kFail, 0.0, {"not run"}, ""};
    ADD_FAILURE() << name << " did not run";
    return kMissing;
}

// Ends each note with a newline, so the text serves both for searching and as the message of a
// failed expectation. A check without notes gives an empty string.
std::string Notes(const SCheckResult& check)
{
    std::string text;
    for (const std::string& note : check.notes)
        text += note + "\n";
    return text;
}

// A plain, case-sensitive substring search over the joined notes. Expected texts can therefore be
// the start of a longer message or number.
bool Contains(const SCheckResult& check, const std::string& text)
{
    return Notes(check).find(text) != std::string::npos;
}

// Puts the fixture's path in front of the arguments and returns the exit code. The output, if
// asked for, is replaced and not appended to: standard output first, then the error text, so the
// order in which the two streams were written is lost.
int RunCommandLine(const std::vector<std::string>& args, std::string* output = nullptr)
{
    std::ostringstream out, err;
    std::vector<std::string> all = {"--plugin", Plugin().Path()};
    all.insert(all.end(), args.begin(), args.end());
    const int code = VandrelHost::RunHost(all, out, err, false);
    if (output)
        *output = out.str() + err.str();
    return code;
}

} // namespace

// Its one known misdeed: it reports 64 samples of latency, for the host's
// compensation tests, and delays by none.
TEST(ValidatorTest, TheFixturesUnappliedLatencyFailsTheLatencyCheck)
{
    const SValidateReport report = RunChecks({"latency"});
    // Both the verdict and the wording count: 64 is what the fixture reports, 0.00 is what the
    // check measured.
    const SCheckResult& latency = Find(report, "latency");
    EXPECT_EQ(latency.result, ECheckResult::kFail);
    EXPECT_TRUE(Contains(latency, "reports 64 samples of latency and delays by 0.00")) << Notes(latency);
}

TEST(ValidatorTest, TheWellBehavedFixturePassesEveryCheck)
{
    const SValidateReport report = RunChecks({});
    // Without this count a check that silently dropped out of the default set would go unnoticed,
    // because the loop judges just the results it finds.
    ASSERT_EQ(report.checks.size(), VandrelHost::ValidateCheckNames().size());
    for (const SCheckResult& check : report.checks)
    {
        // The fixture fails this one on purpose; the test above expects exactly that.
        if (check.name == "latency")
            continue;
        // Without the probe the realtime check has to answer kSkip; a pass would claim something
        // it could not measure. With the probe a skip counts as a failure here.
        const bool canSkip = check.name == "realtime" && !VandrelHost::RtProbeAvailable();
        if (canSkip)
            EXPECT_EQ(check.result, ECheckResult::kSkip) << check.name;
        else
            EXPECT_EQ(check.result, ECheckResult::kPass) << check.name << ": " << Notes(check);
    }
}

// One misdeed and the results it must give in both checks that run together. In each row one of
// the two fails and the other passes, which shows that the blame lands on the right check.
struct SFaultCase
{
    const char* fault;
    // Set for the misdeeds that the process check passes and that show only in the probe's counts.
    bool needsProbe;
    // Also decides whose notes are searched: those of process if this is kFail, otherwise those of
    // realtime.
    ECheckResult process;
    ECheckResult realtime;
    const char* failedBecause; // in the failing check's notes
    const char* notBecause;    // and not this
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter; without
// it the report would show the raw bytes of the struct.
void PrintTo(const SFaultCase& fault, std::ostream* out)
{
    *out << fault.fault;
}

class ValidatorFaultTest : public ::testing::TestWithParam<SFaultCase>
{
};

TEST_P(ValidatorFaultTest, FailsTheCheckThatCatchesTheMisdeed)
{
    const SFaultCase& fault = GetParam();
    // Rows such as "nan" still run without the probe, since the process check alone can catch
    // them.
    if (fault.needsProbe && !VandrelHost::RtProbeAvailable())
        GTEST_SKIP() << "this build carries no probe";
    // Has to stand before RunChecks, as the fault reaches just the instances created while it is
    // in scope.
    CFixtureFault misbehave(fault.fault);
    const SValidateReport report = RunChecks({"process", "realtime"});
    const SCheckResult& process = Find(report, "process");
    const SCheckResult& realtime = Find(report, "realtime");
    EXPECT_TRUE(report.Failed());
    EXPECT_EQ(process.result, fault.process) << Notes(process);
    // Without the probe the realtime check has no verdict to compare, so for "nan" and "overrun"
    // just the process result is judged.
    if (VandrelHost::RtProbeAvailable())
    {
        EXPECT_EQ(realtime.result, fault.realtime) << Notes(realtime);
    }
    // For "overrun" this picks process, for "lock" realtime. The notes must then hold the one text
    // and lack the other, so a check that fails for a different reason does not count as a catch.
    const SCheckResult& failed = fault.process == ECheckResult::kFail ? process : realtime;
    EXPECT_TRUE(Contains(failed, fault.failedBecause)) << Notes(failed);
    EXPECT_FALSE(Contains(failed, fault.notBecause)) << Notes(failed);
}

// The allocate row wants "later blocks: " but not "later blocks: 0 allocations", so the count must
// be above zero: "later blocks: 10 allocations" passes, since the 0 there does not follow the
// space. The lock row refuses only the line in which allocations, frees and blocking calls are all
// zero. The fault names are plain letters and can serve as test names unchanged.
INSTANTIATE_TEST_SUITE_P(
    Faults, ValidatorFaultTest,
    ::testing::Values(
        SFaultCase{"nan", false, ECheckResult::kFail, ECheckResult::kPass, "NaN in output 1", "write past"},
        SFaultCase{"overrun", false, ECheckResult::kFail, ECheckResult::kPass, "a write past n", "NaN"},
        SFaultCase{"allocate", true, ECheckResult::kPass, ECheckResult::kFail,
                   "later blocks: ", "later blocks: 0 allocations"},
        SFaultCase{"lock", true, ECheckResult::kPass, ECheckResult::kFail, "contended locks",
                   "later blocks: 0 allocations, 0 frees, 0 blocking calls"}),
    [](const auto& info) { return std::string(info.param.fault); });

// Settings made before playback render alike at every block size within
// -120 dBFS: rounding passes, a seam at each block's start does not.
TEST(ValidatorTest, SettingsFromTheFirstSampleAllowRoundingButNoSeams)
{
    // The three rows bracket the limit. No fault gives identical output; "faintseams" must be
    // reported with a figure that begins with -13, such as -135, which is below -120 and passes;
    // "seams" differs by -80, which is above -120 and fails.
    const struct
    {
        const char* fault;
        ECheckResult result;
        const char* says;
    } cases[] = {
        {"none", ECheckResult::kPass, "every block size renders bit for bit alike"},
        {"faintseams", ECheckResult::kPass, "block sizes differ by at most -13"},
        {"seams", ECheckResult::kFail, "-80.0 dBFS apart at blocks 1 and 64"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.fault);
        // Lives for one pass of the loop, so the variable is cleared before the next row sets its
        // own fault.
        CFixtureFault misbehave(c.fault);
        const SValidateReport report = RunChecks({"settings-from-first-sample"});
        const SCheckResult& check = Find(report, "settings-from-first-sample");
        EXPECT_EQ(check.result, c.result) << Notes(check);
        EXPECT_TRUE(Contains(check, c.says)) << Notes(check);
    }
}

// Carries no expected result, because each of these misdeeds must fail the one check that is run.
struct SViewFaultCase
{
    const char* fault;
    const char* failedBecause;
};

void PrintTo(const SViewFaultCase& fault, std::ostream* out)
{
    *out << fault.fault;
}

class ValidatorEditorFaultTest : public ::testing::TestWithParam<SViewFaultCase>
{
};

// Runs the editor check alone. The expected text includes details such as the cycle number or the
// control's name, so a failure for some other reason does not satisfy the test.
TEST_P(ValidatorEditorFaultTest, FailsTheEditorCheckNamingTheMisdeed)
{
    const SViewFaultCase& fault = GetParam();
    CFixtureFault misbehave(fault.fault);
    const SValidateReport report = RunChecks({"editor"});
    const SCheckResult& editor = Find(report, "editor");
    EXPECT_EQ(editor.result, ECheckResult::kFail) << Notes(editor);
    EXPECT_TRUE(Contains(editor, fault.failedBecause)) << Notes(editor);
}

INSTANTIATE_TEST_SUITE_P(
    ViewFaults, ValidatorEditorFaultTest,
    ::testing::Values(
        SViewFaultCase{"view-leak", "after cycle 2 the editor left 1 ws windows"},
        SViewFaultCase{"view-token", "malformed window-size token: bytes 24 to 31 are not zero"},
        SViewFaultCase{"view-uniform", "cycle 5: the editor's image is uniform"},
        SViewFaultCase{"view-size", "cycle 1: viewRect answered a size of 20000 x 0"},
        SViewFaultCase{"view-deaf", "changed control 4 \"Output Gain\" to -9.4 dB, but the audio "
                                    "thread never rendered it"}),
    [](const auto& info)
    {
        // GoogleTest allows no hyphens in test names, so "view-leak" becomes "viewleak". Two
        // faults that differ only in hyphens would clash.
        std::string name = info.param.fault;
        std::erase(name, '-');
        return name;
    });

TEST(ValidatorTest, TheEditorCheckFindsTheFixturesControlAndSkipsAPlugInWithoutAView)
{
    const SValidateReport report = RunChecks({"editor"});
    const SCheckResult& editor = Find(report, "editor");
    EXPECT_EQ(editor.result, ECheckResult::kPass) << Notes(editor);
    // The counterpart of the "view-deaf" row: the same control and the same -9.4 dB, but here the
    // change arrives in the audio thread.
    EXPECT_TRUE(Contains(editor, "\"Output Gain\" to -9.4 dB; the audio thread rendered it"))
        << Notes(editor);
    // Set by hand, so it must also be removed by hand. That happens right after the run and before
    // the expectations; left in place, it would take the view away from later tests in the same
    // process.
    setenv("KIT_FIXTURE_NO_VIEW", "1", 1);
    const SValidateReport without = RunChecks({"editor"});
    const SCheckResult& none = Find(without, "editor");
    unsetenv("KIT_FIXTURE_NO_VIEW");
    EXPECT_EQ(none.result, ECheckResult::kSkip) << Notes(none);
    EXPECT_TRUE(Contains(none, "no editor")) << Notes(none);
}

TEST(ValidatorTest, AFailureNamesTheLineThatReproducesIt)
{
    CFixtureFault misbehave("nan");
    // A seed other than the default of 1 shows that the printed command carries the seed of this
    // run.
    const SValidateReport report = RunChecks({"process"}, 7);
    // Fatal, because the next expectation indexes the first result.
    ASSERT_EQ(report.checks.size(), 1u);
    // The first block of the first rate shows it.
    EXPECT_NE(
        report.checks[0].reproduce.find("validate --quick --only process --seed 7 --rates 44100 --blocks 1"),
        std::string::npos)
        << report.checks[0].reproduce;
}

TEST(ValidatorTest, RealtimeCountsTheAllocationsOfItsFeedersOnlyOnce)
{
    if (!VandrelHost::RtProbeAvailable())
        GTEST_SKIP() << "this build carries no probe";
    CFixtureFault misbehave("allocate");
    // realtime runs process, automation and midi for itself when they are
    // not selected, and judges the same counts when they are.
    const SValidateReport alone = RunChecks({"realtime"});
    // The same fault is in force in both runs. If the feeders' counts were added again when they
    // are selected as well, the second set of notes would hold larger numbers and the texts would
    // differ.
    const SValidateReport together = RunChecks({"process", "automation", "midi", "realtime"});
    EXPECT_EQ(Notes(Find(alone, "realtime")), Notes(Find(together, "realtime")));
}

TEST(ValidatorTest, TheCommandLineExitsWithTheVerdict)
{
    std::string output;
    // Exit codes under test: 0 if the selected checks pass, 1 if one fails. Refused options give 2
    // and a hang gives 3, in the tests below.
    EXPECT_EQ(RunCommandLine({"validate", "--quick", "--only", "load,controls", "--seed", "3"}, &output), 0);
    EXPECT_NE(output.find("PASS load ("), std::string::npos) << output;
    EXPECT_NE(output.find("seed: 3"), std::string::npos) << output;
    // This cannot be an echo of the arguments, which say "load,controls": the output has to name
    // the single check in its own command.
    EXPECT_NE(output.find("--only controls --seed 3"), std::string::npos) << output;
    {
        // The inner scope ends the fault before the next command runs.
        CFixtureFault misbehave("overrun");
        EXPECT_EQ(RunCommandLine({"validate", "--quick", "--only", "process"}, &output), 1);
        EXPECT_NE(output.find("FAIL process ("), std::string::npos) << output;
    }
    EXPECT_EQ(RunCommandLine({"validate", "--list-checks"}, &output), 0);
    // One name per line and nothing else between these two, so the order of the list is pinned
    // here as well.
    EXPECT_NE(output.find("instances-isolated\nmidi\n"), std::string::npos) << output;
}

TEST(ValidatorTest, TheCommandLineRefusesBadOptions)
{
    // Covers an unknown check after a valid one, numbers outside the accepted range (0 and 8193
    // for the block size), text where a number belongs, a missing value and an unknown option.
    const std::vector<std::vector<std::string>> cases = {{"validate", "--only", "load,nonsense"},
                                                         {"validate", "--blocks", "0"},
                                                         {"validate", "--blocks", "8193"},
                                                         {"validate", "--rates", "44100,x"},
                                                         {"validate", "--seed", "-1"},
                                                         {"validate", "--timeout", "0"},
                                                         {"validate", "--timeout"},
                                                         {"validate", "--frobnicate"}};
    for (const auto& args : cases)
    {
        std::string output;
        // Code 2 keeps a refused command apart from a failed validation, which gives 1. The last
        // argument tells the rows apart in a failure message.
        EXPECT_EQ(RunCommandLine(args, &output), 2) << args.back();
        EXPECT_NE(output.find("vandrel-host: "), std::string::npos) << output;
    }
}

TEST(ValidatorDeathTest, AHangExitsWithThreeNamingTheLastKitCall)
{
    // In this style GoogleTest starts the test program anew for the child instead of just forking,
    // which matters when threads may be running. The child runs this test from its beginning and
    // so sets the fault itself.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CFixtureFault misbehave("hang");
    // The pattern is matched against the child's standard error, so std::cerr goes in as the error
    // stream. Should RunHost return, its result becomes the exit code, and anything but 3 fails
    // the test.
    EXPECT_EXIT(
        {
            std::ostringstream out;
            std::exit(VandrelHost::RunHost(
                {"--plugin", Plugin().Path(), "validate", "--quick", "--only", "process", "--timeout", "1"},
                out, std::cerr, false));
        },
        ::testing::ExitedWithCode(3), "watchdog: .*last kit call: render");
}

// Prints what the watchdog says, as the program does.
class CHangPrinter : public VandrelHost::IValidateListener
{
public:
    void OnCheckDone(const SCheckResult&) override {}
    // Writes to standard error because that is the stream the death test matches.
    void OnHang(const std::string& check, const std::string& lastKitCall) override
    {
        std::cerr << "hang in " << check << ", last kit call: " << lastKitCall << std::endl;
    }
};

// Through the library: a second copy of the module loaded by the command
// line would share the first one's host services.
TEST(ValidatorDeathTest, AHangInAViewCallExitsWithThreeNamingTheCall)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CFixtureFault misbehave("view-hang");
    // Exit code 3 must come from within Validate. If that call returned, the child would leave
    // with 0 through _Exit, which runs no destructors or exit handlers, and the test would fail.
    EXPECT_EXIT(
        {
            SValidateOptions options;
            options.quick = true;
            options.only = {"editor"};
            options.timeoutSeconds = 1;
            CHangPrinter printer;
            Validate(Plugin(), options, &printer);
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(3), "hang in editor, last kit call: viewSetPort");
}

// A host's engine may start a new audio thread at any time; the kit sets up
// nothing per thread in render, so the first block there is real-time too.
TEST(ValidatorTest, TheFirstRenderOnANewThreadAllocatesNothing)
{
    if (!VandrelHost::RtProbeAvailable())
        GTEST_SKIP() << "this build carries no probe";
    auto instance = Plugin().Create(HostTests::Stereo());
    ASSERT_NE(instance, nullptr);
    // Starts false so that the helper has to confirm the render. Zero counts alone prove nothing,
    // since a block that was never rendered allocates nothing either.
    bool rendered = false;
    const VandrelHost::SRtProbeCounts counts = HostTests::FirstBlockOnANewThread(*instance, 64, rendered);
    EXPECT_TRUE(rendered);
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.frees, 0u);
}
