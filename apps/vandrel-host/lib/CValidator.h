#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VandrelHost
{

class CPluginModule;

enum class ECheckResult
{
    kPass,
    kFail,
    kSkip,
    kWarn,
};

// "PASS", "FAIL", "SKIP" or "WARN".
const char* CheckResultText(ECheckResult result);

struct SValidateOptions
{
    bool quick = false;
    std::vector<std::string> only; // empty: every check
    uint32_t seed = 1;
    std::vector<double> rates; // empty: the level's own
    std::vector<int> blocks;   // empty: the level's own
    double timeoutSeconds = 120.0;
    bool trap = false; // the probe prints the stack at the first violation
    // How the reproduction lines start, e.g. "vandrel-host --plugin X".
    std::string command = "vandrel-host";
};

struct SCheckResult
{
    std::string name;
    ECheckResult result = ECheckResult::kPass;
    double seconds = 0.0;
    std::vector<std::string> notes; // why it failed, warned or skipped, and probe figures
    std::string reproduce;          // the command line that runs it alone
};

struct SValidateReport
{
    std::vector<SCheckResult> checks;
    bool Failed() const;
};

// Told as the checks run. OnHang comes from the watchdog thread when a check
// overruns its deadline; the process exits with code 3 right after it.
class IValidateListener
{
public:
    virtual ~IValidateListener() = default;
    virtual void OnCheckDone(const SCheckResult& result) = 0;
    virtual void OnHang(const std::string& check, const std::string& lastKitCall) = 0;
};

// Every check's name in the order they run.
const std::vector<std::string>& ValidateCheckNames();

// Checks that `only` names known checks; false with the first unknown one.
bool ValidateKnowsChecks(const std::vector<std::string>& only, std::string* unknown);

// Runs the selected checks on the module. Instances render on an audio
// thread of their own; the module may be reloaded on the way.
SValidateReport Validate(CPluginModule& module, const SValidateOptions& options, IValidateListener* listener);

} // namespace VandrelHost
