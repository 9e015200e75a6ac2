/*
 * Turns the command line into validator options, runs the checks on the opened module and prints
 * the outcome. All arguments are parsed before the module opens, and --list-checks answers without
 * opening it. CPrinter goes to Validate as the listener that prints verdicts and hangs, while the
 * returned report serves for the closing count and the exit code.
 */
#include "ValidateCommand.h"

#include "CPluginModule.h"
#include "CValidator.h"
#include "HostCommandLine.h"
#include "HostOptions.h"

#include <charconv>
#include <cstdio>
#include <ostream>

namespace VandrelHost
{

namespace
{

const char* const kValidateUsage =
    "usage: vandrel-host validate [--quick] [--only LIST] [--list-checks] [--seed N] [--rates LIST]\n"
    "                             [--blocks LIST] [--timeout SEC] [--trap]\n"
    "\n"
    "  --quick        fewer rates, blocks and cycles (for CI)\n"
    "  --only LIST    the checks to run, comma-separated (see --list-checks)\n"
    "  --list-checks  prints the checks' names\n"
    "  --seed N       the random seed (default 1)\n"
    "  --rates LIST   sample rates in Hz, comma-separated\n"
    "  --blocks LIST  block sizes from 1 to 8192, comma-separated\n"
    "  --timeout SEC  the watchdog's limit per check (default 120); a hang exits with 3\n"
    "  --trap         prints the stack at the first allocation or blocking call in render\n";

int Fail(std::ostream& err, const std::string& message)
{
    err << "vandrel-host: " << message << '\n';
    return kExitBadInput;
}

std::vector<std::string> SplitList(const std::string& text)
{
    std::vector<std::string> items;
    size_t start = 0;
    for (;;)
    {
        // Empty items are kept: "a,,b" gives "a", "" and "b", and an empty text gives one empty
        // item. For the last item comma is npos, and substr cuts the oversized count down to the
        // end of the text.
        const size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos)
            return items;
        start = comma + 1;
    }
}

template <typename T>
bool ParseNumber(const std::string& text, T& value)
{
    // from_chars ignores the locale and skips no leading spaces. The whole text must be used up:
    // "48000Hz" stops at the H and fails, although value may already have been written.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Holds references to both streams, which must outlive it.
class CPrinter : public IValidateListener
{
public:
    CPrinter(std::ostream& out, std::ostream& err) : m_out(out), m_err(err) {}

    void OnCheckDone(const SCheckResult& result) override
    {
        char time[32];
        std::snprintf(time, sizeof time, "%.2f s", result.seconds);
        m_out << CheckResultText(result.result) << ' ' << result.name << " (" << time << ")\n";
        for (const std::string& note : result.notes)
            m_out << "    " << note << '\n';
        // The flush gets each finished verdict out before a later check can hang.
        m_out << "    " << result.reproduce << '\n' << std::flush;
    }

    void OnHang(const std::string& check, const std::string& lastKitCall) override
    {
        // Flushes the verdicts first, so that they come before the watchdog's line when both
        // streams go to one place.
        m_out << std::flush;
        m_err << "vandrel-host: watchdog: the check \"" << check
              << "\" did not finish in time; last kit call: " << lastKitCall << '\n'
              << std::flush;
    }

private:
    std::ostream& m_out;
    std::ostream& m_err;
};

} // namespace

int RunValidateCommand(const std::vector<std::string>& args, const SHostOptions& hostOptions,
                       std::ostream& out, std::ostream& err)
{
    SValidateOptions options;
    bool listChecks = false;
    for (size_t i = 1; i < args.size(); ++i)
    {
        const std::string& arg = args[i];
        // Help is answered when the loop reaches it, so a mistake in an earlier argument is
        // reported instead.
        if (arg == "--help")
            return out << kValidateUsage, kExitSuccess;
        // These three take no value. The conditional below picks one of three bool variables, and
        // the assignment sets that one.
        if (arg == "--quick" || arg == "--trap" || arg == "--list-checks")
        {
            (arg == "--quick" ? options.quick : arg == "--trap" ? options.trap : listChecks) = true;
            continue;
        }
        if (arg != "--only" && arg != "--seed" && arg != "--rates" && arg != "--blocks" && arg != "--timeout")
            return Fail(err, "unknown option \"" + arg + "\" (see vandrel-host validate --help)");
        if (i + 1 >= args.size())
            return Fail(err, arg + " needs a value");
        const std::string& value = args[++i];
        if (arg == "--only")
        {
            options.only = SplitList(value);
            std::string unknown;
            // Checking the names here refuses a misspelt one before the plug-in is loaded.
            if (!ValidateKnowsChecks(options.only, &unknown))
                return Fail(err,
                            "no check named \"" + unknown + "\" (see vandrel-host validate --list-checks)");
        }
        else if (arg == "--seed")
        {
            if (!ParseNumber(value, options.seed))
                return Fail(err, "--seed takes a whole number from 0 to 4294967295, got \"" + value + "\"");
        }
        else if (arg == "--timeout")
        {
            // from_chars accepts "nan" and "inf". The negated comparison catches the first, since
            // every comparison with NaN is false, and the upper limit catches the second.
            if (!ParseNumber(value, options.timeoutSeconds) || !(options.timeoutSeconds > 0.0) ||
                options.timeoutSeconds > 86400.0)
                return Fail(err, "--timeout takes seconds above 0, got \"" + value + "\"");
        }
        else if (arg == "--rates")
        {
            // The list replaces the rates held so far instead of adding to them, so the last
            // --rates counts.
            options.rates.clear();
            for (const std::string& item : SplitList(value))
            {
                double rate = 0.0;
                // Written as a negated range so that NaN is refused too.
                if (!ParseNumber(item, rate) || !(rate >= 1000.0 && rate <= 768000.0))
                    return Fail(err, "--rates takes rates from 1000 to 768000 Hz, got \"" + item + "\"");
                options.rates.push_back(rate);
            }
        }
        else
        {
            options.blocks.clear();
            for (const std::string& item : SplitList(value))
            {
                int block = 0;
                if (!ParseNumber(item, block) || block < 1 || block > 8192)
                    return Fail(err, "--blocks takes sizes from 1 to 8192, got \"" + item + "\"");
                options.blocks.push_back(block);
            }
        }
    }
    if (listChecks)
    {
        for (const std::string& name : ValidateCheckNames())
            out << name << '\n';
        return kExitSuccess;
    }

    int code = kExitSuccess;
    std::unique_ptr<CPluginModule> module = OpenPlugin(hostOptions, err, code);
    if (!module)
        return code;
    // The command text carries the --plugin and --profile of this run, each left out when empty.
    // The single quotes keep a path with spaces together as one shell argument.
    options.command = "vandrel-host";
    if (!hostOptions.plugin.empty())
        options.command += " --plugin '" + hostOptions.plugin + "'";
    if (!hostOptions.profile.empty())
        options.command += " --profile '" + hostOptions.profile + "'";
    // Shows the seed in use, which --seed takes to repeat the run.
    out << "plug-in: " << module->Path() << "\nseed: " << options.seed << '\n' << std::flush;
    CPrinter printer(out, err);
    const SValidateReport report = Validate(*module, options, &printer);
    int failed = 0;
    // Only kFail counts as a failure; another result leaves the exit code at success. Two failures
    // in ten checks print "2 of 10 checks failed", and no failure prints "none of 10 checks
    // failed".
    for (const SCheckResult& check : report.checks)
        failed += check.result == ECheckResult::kFail ? 1 : 0;
    out << (failed ? std::to_string(failed) + " of " : std::string("none of ")) << report.checks.size()
        << " checks failed\n";
    return failed ? kExitEffectFailed : kExitSuccess;
}

} // namespace VandrelHost
