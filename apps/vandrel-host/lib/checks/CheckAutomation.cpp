// Automation as a host writes it: values set on the audio thread between
// and inside blocks.
#include "Checks.h"

namespace VandrelHost::Checks
{

namespace
{

// One change made on the audio thread, kept as raw values so that their texts can be fetched
// later.
struct SSetValue
{
    int control;
    int32_t set;
    int32_t readBack;
};

} // namespace

// Plays a random plan of blocks and control changes at each rate, then compares what was set with
// what was read back. The first failure ends the check.
void CheckAutomation(CCheckContext& context)
{
    const int maxBlock = std::min(context.MaxBlock(), 1024);
    const double seconds = context.quick ? 0.5 : 2.0;
    for (double rate : context.rates)
    {
        std::unique_ptr<CPluginInstance> instance = context.Create(rate, maxBlock);
        if (!instance)
            return;
        std::vector<int> controls = AutomatableControls(*instance);
        // AutomatableControls leaves the bypass out, so it is added here. Control numbers start at
        // 1, which lets 0 mean there is none.
        if (const int bypass = BypassControl(*instance))
            controls.push_back(bypass);
        if (controls.empty())
            return context.Skip("the plug-in has no automatable controls");
        const int mainOutputs = context.MainOutputs();
        CBlockBuffers buffers(*instance, maxBlock);
        const CTestSignal signal(rate, int64_t(rate * seconds), 31);
        // Drawn before the audio thread starts, so it touches only what it
        // was given.
        struct SBlockPlan
        {
            // split is how many frames are rendered before the sets; 0 puts them ahead of the
            // whole block.
            int n, split;
            std::vector<std::pair<int, int32_t>> sets;
        };
        std::vector<SBlockPlan> plan;
        // The last block may run past the signal's end, where Prepare fills in zeros.
        for (int64_t at = 0; at < signal.Frames();)
        {
            SBlockPlan block{context.RandomInt(1, maxBlock), 0, {}};
            if (context.RandomUnit() < 0.3)
            {
                // The same control can be drawn twice; each set is read back at once, so a later
                // one does not disturb it.
                for (int k = context.RandomInt(1, 3); k > 0; --k)
                    block.sets.emplace_back(controls[size_t(context.RandomInt(0, int(controls.size()) - 1))],
                                            context.RandomValue());
                // From 1 to n - 1, so both parts have at least one frame. A block of 100 split at
                // 40 renders 40, applies the sets and renders 60.
                if (block.n > 1 && context.RandomUnit() < 0.5)
                    block.split = context.RandomInt(1, block.n - 1);
            }
            at += block.n;
            plan.push_back(std::move(block));
        }
        std::vector<SSetValue> sets;
        // A block has at most three sets, so push_back on the audio thread never has to grow the
        // vector.
        sets.reserve(plan.size() * 3);
        bool first = true;
        RunOnAudioThread(
            [&]
            {
                int64_t at = 0;
                // Answers false once a failure is recorded, and the callers then leave the audio
                // job at once.
                const auto render = [&](int n)
                {
                    buffers.Prepare(signal, at, n);
                    if (!RenderBlock(context, *instance, buffers, n, first, rate))
                        return false;
                    first = false;
                    if (const std::string fault = buffers.Fault(n, mainOutputs); !fault.empty())
                    {
                        context.FailAt(rate, n, fault + " under automation at frame " + std::to_string(at));
                        return false;
                    }
                    at += n;
                    return true;
                };
                for (const SBlockPlan& block : plan)
                {
                    if (block.split > 0 && !render(block.split))
                        return;
                    for (const auto& [n, L] : block.sets)
                    {
                        ArmedKitCall(context, "setControlValue", false, [&] { return instance->Set(n, L); });
                        const int32_t readBack = ArmedKitCall(context, "getControlValue", false,
                                                              [&] { return instance->Value(n); });
                        sets.push_back({n, L, readBack});
                    }
                    if (!render(block.n - block.split))
                        return;
                }
            });
        if (context.Failed())
            return;
        // Texts are the main thread's business; compared after the run.
        for (const SSetValue& set : sets)
        {
            // Comparing texts lets a plug-in round to its own steps: a value that differs in its
            // low bits passes as long as it displays the same.
            const std::string wanted = instance->ValueText(set.control, set.set);
            const std::string got = instance->ValueText(set.control, set.readBack);
            if (wanted != got)
                return context.FailAt(rate, maxBlock,
                                      "control " + std::to_string(set.control) + " set to \"" + wanted +
                                          "\" reads back \"" + got + "\"");
        }
    }
}

} // namespace VandrelHost::Checks
