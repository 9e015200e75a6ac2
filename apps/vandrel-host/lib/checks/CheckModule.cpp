// The module as a whole: its types, instances coming and going, and
// unloading.
#include "Checks.h"

#include "RtProbe.h"

#include "ws/host.h"

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

namespace VandrelHost::Checks
{

namespace
{

// Checks the module around its rendering: what it declares about its effect types, what is left
// after instances come and go, and whether it can be unloaded and loaded again. The leak checks
// work by difference: they count threads, file descriptors, windows or held memory blocks, and
// compare with a baseline taken earlier. SetLastKitCall names the call about to run, so it is set
// just before an instance dies and before each half of a reload. Growing memory and a module that
// stays mapped only warn; the other findings fail.
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;

// The signal is exactly as long as the blocks, so 4 blocks make 4 * 256 = 1024 frames. The result
// of RenderBlock is dropped because the loop watches context.Failed().
void RenderAFew(CCheckContext& context, CPluginInstance& instance, int blocks)
{
    CBlockBuffers buffers(instance, kBlock);
    const CTestSignal signal(kRate, int64_t(kBlock) * blocks, 7);
    RunOnAudioThread(
        [&]
        {
            for (int b = 0; b < blocks && !context.Failed(); ++b)
            {
                buffers.Prepare(signal, int64_t(b) * kBlock, kBlock);
                RenderBlock(context, instance, buffers, kBlock, b == 0, kRate);
            }
        });
}

bool MappedInProcess(const std::string& path)
{
    // The kernel lists mapped files by their resolved path, so links have to be followed first.
    // When realpath fails it returns null, the path is used as given, and freeing null does
    // nothing.
    char* resolved = realpath(path.c_str(), nullptr);
    const std::string real = resolved ? resolved : path;
    std::free(resolved);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    // The path is the last column of a maps line, hence the comparison with the line's end. The
    // length test has to come first, since the subtraction would wrap for a line shorter than the
    // path. If the file cannot be opened, no line is read and the answer is false.
    while (std::getline(maps, line))
        if (line.size() >= real.size() && line.compare(line.size() - real.size(), real.size(), real) == 0)
            return true;
    return false;
}

// Joins ids, channel counts and names in the module's order, so types that merely swap places
// count as a change too. A stereo type adds its id, then "2/2:", its names and ";".
std::string TypeSignature(const CPluginModule& module)
{
    std::string signature;
    for (const STypeInfo& type : module.Types())
        signature += FourCCText(type.typeId) + std::to_string(type.inChannels) + "/" +
                     std::to_string(type.outChannels) + ":" + type.names + ";";
    return signature;
}

} // namespace

void CheckLoad(CCheckContext& context)
{
    // No failure here returns early, so one run can report several.
    const CPluginModule& module = context.module;
    if (module.MakerName().empty())
        context.Fail("the maker's name is empty");
    if (module.ProductNames().empty())
        context.Fail("the product names are empty");
    if (module.Types().empty())
        context.Fail("the module lists no effect types");
    std::set<RTKFourCC> ids;
    for (size_t i = 0; i < module.Types().size(); ++i)
    {
        const STypeInfo& type = module.Types()[i];
        const std::string which = "type " + std::to_string(i) + " " + FourCCText(type.typeId);
        if (!ids.insert(type.typeId).second)
            context.Fail(which + " repeats an id");
        // A leading newline means that the first line of the names is empty, which counts as
        // having no name.
        if (type.names.empty() || type.names[0] == '\n')
            context.Fail(which + " has no name");
        // No inputs are allowed, no outputs are not. A type outside the limits is never created;
        // one within them is created and destroyed at once, as the temporary pointer dies with the
        // condition.
        if (type.inChannels < 0 || type.outChannels < 1 || type.inChannels > RTK_MAX_CHANNELS ||
            type.outChannels > RTK_MAX_CHANNELS)
            context.Fail(which + " has stems the host cannot serve (" + std::to_string(type.inChannels) +
                         " in, " + std::to_string(type.outChannels) + " out)");
        else if (!context.Create(kRate, kBlock, int(i)))
            context.Fail(which + " cannot be created");
    }
}

void CheckOpenClose(CCheckContext& context)
{
    const int cycles = context.quick ? 10 : 50;
    const bool countMemory = RtProbeAvailable();
    for (size_t type = 0; type < context.module.Types().size() && !context.Failed(); ++type)
    {
        int threads = 0;
        int descriptors = 0;
        size_t windows = 0;
        int64_t balanceAtTwo = 0;
        int64_t balance = 0;
        for (int cycle = 1; cycle <= cycles && !context.Failed(); ++cycle)
        {
            {
                std::unique_ptr<CPluginInstance> instance = context.Create(kRate, kBlock, int(type));
                if (!instance)
                    break;
                // Cycles 3, 6, 9 and so on destroy an instance that has never rendered, so both
                // kinds of ending are covered.
                if (cycle % 3 != 0)
                    RenderAFew(context, *instance, 4);
                // The instance dies at the closing brace below, before anything is counted.
                SetLastKitCall("destroy");
            }
            // The first cycle may start what the module keeps for its life.
            if (cycle == 1)
            {
                threads = CountThreads();
                descriptors = CountDescriptors();
                windows = ws::window_count();
            }
            // Blocks allocated and not yet freed. The baseline is the value after cycle 2, one
            // later than for the other counts. One block lost per cycle then shows: 48 against a
            // slack of 25 in 50 cycles, or 8 against 5 in 10.
            balance = int64_t(RtProbeTotalAllocations() - RtProbeTotalFrees());
            if (cycle == 2)
                balanceAtTwo = balance;
        }
        const std::string which = "type " + FourCCText(context.module.Types()[type].typeId);
        if (CountThreads() > threads)
            context.Fail(which + ": " + std::to_string(CountThreads() - threads) +
                         " more threads after the instances are gone");
        if (CountDescriptors() > descriptors)
            context.Fail(which + ": " + std::to_string(CountDescriptors() - descriptors) +
                         " more open file descriptors after the instances are gone");
        if (ws::window_count() > windows)
            context.Fail(which + ": " + std::to_string(ws::window_count() - windows) +
                         " more ws windows after the instances are gone");
        // A little slack for the host's own bookkeeping.
        if (countMemory && balance - balanceAtTwo > cycles / 2)
            context.Warn(which + ": " + std::to_string(balance - balanceAtTwo) + " blocks more held after " +
                         std::to_string(cycles - 2) + " more cycles");
    }
}

void CheckModuleReload(CCheckContext& context)
{
    CPluginModule& module = context.module;
    const std::string types = TypeSignature(module);
    const int threads = CountThreads();
    for (int round = 1; round <= 3 && !context.Failed(); ++round)
    {
        bool stillMapped = false;
        int threadsUnloaded = 0;
        std::string error;
        SetLastKitCall("moduleClose");
        // The callback runs between closing and opening, the one moment when the process can be
        // inspected without the module. The findings are stored there and judged after the reload
        // has succeeded.
        const bool reloaded = module.Reload(&error,
                                            [&]
                                            {
                                                stillMapped = MappedInProcess(module.Path());
                                                threadsUnloaded = CountThreads();
                                                SetLastKitCall("moduleOpen");
                                            });
        if (!reloaded)
        {
            context.Fail("reload " + std::to_string(round) + " failed: " + error);
            break;
        }
        if (threadsUnloaded > threads)
            context.Fail(std::to_string(threadsUnloaded - threads) +
                         " threads left behind by the unloaded module");
        if (stillMapped)
            context.Warn("the module stays mapped after dlclose");
        if (TypeSignature(module) != types)
            context.Fail("the types differ after reload " + std::to_string(round));
    }
}

} // namespace VandrelHost::Checks
