/*
 * Strings the blocks of a distortion effect into one chain: input gain, gate, compressor, makeup
 * gain, pre EQ, core, post EQ, output gain and limiter, with meters and side-chain selectors
 * between them. The blocks are members, and DefineChain, run by both constructors, registers them
 * in processing order and exposes their parameters. After Initialize, Process and ProcessSilence
 * run the chain, silence an output that is not finite, and then end the block for the grouped
 * meters. SyncOutputs refreshes the responses of the two EQ sections.
 */
#include "effect/chain/CVandrel.h"

#include "dsp/descriptions/CCurveInfo.h"
#include "dsp/descriptions/CEnumToText.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/io/IIOConfiguration.h"
#include "dsp/io/IOConfigurationFunctions.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/streams/AudioStreamFunctions.h"
#include "effect/chain/VandrelBlockSettings.h"
#include "effect/core/VandrelCoreDescriptions.h"
#include "math/samples/MagnitudeBits.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace PluginsFilters
{

using namespace Morvo::Audio::DSP;
using namespace Morvo::Audio::DSP::Filters;
using namespace Morvo::DataModel::Objects;

namespace
{
// Room in the record list; the effect uses 19.
constexpr int kMembersCount = 24;
// Meter room when the host gives no maximum block size.
constexpr int kDefaultMeterFrames = 1024;

// The values are the item positions in the "Side Chain" text list, so both must keep the same
// order.
enum ESideChain
{
    kSideChainInput,
    kSideChainGate,
    kSideChainComp,
    kSideChainPreamp,
    kSideChainExternal
};

// "Side Chain" is an integer list; a ramp between two items settles on one.
template <int Mode>
bool IsSideChain(double value)
{
    // Rounding to the nearest item means that one selector's test holds at a time: 2.4 counts as
    // 2, the compressor, and 2.6 as 3, the preamp.
    return std::lround(value) == Mode;
}

bool NotOne(double value)
{
    // The comparison is exact: only 1.0 itself fails the test, while 1.001 passes.
    return value != 1.0;
}

const CFilterProductInfo& ProductInfo()
{
    // Built on the first call and shared by every instance of the effect.
    static const CFilterProductInfo info("Ombrel Audio", "Vandrel", "1.0", "Copyright (c) 2016 Ombrel Audio",
                                         "Flexible Distortion", CFilterProductInfo::kUnclassified, "");
    return info;
}

CCurveInfo InputEqInfo()
{
    const CParamInfo x(kParamReal, 20.0, 22000.0, 20.0, "Freq", "Hz", nullptr);
    const CParamInfo y(kParamReal, -40.0, 40.0, 0.0, "Gain", "dB", nullptr);
    return CCurveInfo("Input EQ", "", x, y, nullptr);
}

CSimpleDynamics::CSettings DynamicsSettings(int channels)
{
    CSimpleDynamics::CSettings settings;
    settings.channelsCount = channels;
    return settings;
}

CBrickwallLimiter::CSettings LimiterSettings(int channels)
{
    CBrickwallLimiter::CSettings settings;
    settings.channelsCount = channels;
    settings.privateAttenuation = true;
    return settings;
}
} // namespace

// The channel count is raised to at least 1, and the blocks are sized from it, so m_channels has
// to be declared ahead of them.
CVandrel::CVandrel(const CSettings& settings)
    : CFilterChain(kMembersCount), m_channels(std::max(settings.channelsCount, 1)),
      m_inputGain(VandrelBlockSettings::Gain(m_channels)),
      m_inputMeter(VandrelBlockSettings::Meter(m_channels)),
      m_externalSelector(CSideChainSelector::CSettings{m_channels}),
      m_inputSelector(CSideChainSelector::CSettings{m_channels}),
      m_gateSelector(CSideChainSelector::CSettings{m_channels}),
      m_compSelector(CSideChainSelector::CSettings{m_channels}),
      m_preampSelector(CSideChainSelector::CSettings{m_channels}), m_gate(DynamicsSettings(m_channels)),
      m_compressor(DynamicsSettings(m_channels)), m_makeupGain(VandrelBlockSettings::Gain(m_channels)),
      m_meter(VandrelBlockSettings::Meter(m_channels)), m_pre(m_channels), m_core(m_channels),
      m_distortionGain(VandrelBlockSettings::Gain(m_channels)),
      m_distortionMeter(VandrelBlockSettings::Meter(m_channels)), m_post(m_channels),
      m_outputGain(VandrelBlockSettings::Gain(m_channels)), m_limiter(LimiterSettings(m_channels)),
      m_outputMeter(VandrelBlockSettings::Meter(m_channels))
{
    DefineChain();
}

// The base is built empty rather than copied: a copied base would clone
// every block a second time and DefineChain would then add them all again.
CVandrel::CVandrel(const CVandrel& other)
    : IFilter(), CFilterChain(kMembersCount), m_channels(other.m_channels), m_inputGain(other.m_inputGain),
      m_inputMeter(other.m_inputMeter), m_externalSelector(other.m_externalSelector),
      m_inputSelector(other.m_inputSelector), m_gateSelector(other.m_gateSelector),
      m_compSelector(other.m_compSelector), m_preampSelector(other.m_preampSelector), m_gate(other.m_gate),
      m_compressor(other.m_compressor), m_makeupGain(other.m_makeupGain), m_meter(other.m_meter),
      m_pre(other.m_pre), m_core(other.m_core), m_distortionGain(other.m_distortionGain),
      m_distortionMeter(other.m_distortionMeter), m_post(other.m_post), m_outputGain(other.m_outputGain),
      m_limiter(other.m_limiter), m_outputMeter(other.m_outputMeter)
{
    // Registers this copy's own blocks and joins its own meters. The meter group is not copied;
    // only its capacity is taken over from the other effect.
    DefineChain();
    m_meters.Prepare(other.m_meters.GetCapacity());
}

// The order of the AddFilter calls is the order of processing, and the calls after each one apply
// to the filter just added. Moving a block therefore changes both the sound and the parameter
// order.
void CVandrel::DefineChain()
{
    SetProductInfo(ProductInfo());
    SetProcessInfo(VandrelCoreDescriptions::BuildProcessInfo(m_channels));
    // Exposes the first two of the four outputs a meter has per channel; for stereo these are 0,
    // 1, 4 and 5.
    auto mapMeter = [this]
    {
        for (int c = 0; c < m_channels; ++c)
        {
            MapPrivateOutputParam(4 * c);
            MapPrivateOutputParam(4 * c + 1);
        }
    };

    AddFilter(&m_inputGain, false);
    MapParams("In ", nullptr);

    AddFilter(&m_inputMeter, false);
    mapMeter();

    const CParamInfo sideChain(kParamInteger, 0.0, 4.0, 0.0, "Side Chain", nullptr, nullptr,
                               new CEnumToText("Input;Gate;Comp;Preamp;External", 0));
    // Added ahead of the selectors because all five of them test this one parameter.
    const int s = AddParam(sideChain);

    AddFilter(&m_externalSelector, false);
    // The external selector is the only one given 1.0 here; the other four get 0.0.
    SetParamValue(0, 1.0);
    SetEnableParam(s, &IsSideChain<kSideChainExternal>);

    AddFilter(&m_inputSelector, false);
    SetParamValue(0, 0.0);
    SetEnableParam(s, &IsSideChain<kSideChainInput>);

    AddFilter(&m_gate, false);
    SetEnableParam(MapParams("G ", nullptr) - 2, &NotOne);
    MapPrivateOutputParams("G ", nullptr);

    // Each internal selector sits right after the stage its list item names, so its position in
    // the chain decides which signal it meets. This one must stay behind the gate.
    AddFilter(&m_gateSelector, false);
    SetParamValue(0, 0.0);
    SetEnableParam(s, &IsSideChain<kSideChainGate>);

    AddFilter(&m_compressor, false);
    SetEnableParam(MapParams("C ", nullptr) - 2, &NotOne);
    MapPrivateOutputParams(nullptr, nullptr);

    AddFilter(&m_makeupGain, false);
    MapParams("Makeup ", nullptr);

    AddFilter(&m_meter, false);
    mapMeter();

    // Placed after the makeup gain, so the "Comp" choice meets the compressed signal with its gain
    // already made up.
    AddFilter(&m_compSelector, false);
    SetParamValue(0, 0.0);
    SetEnableParam(s, &IsSideChain<kSideChainComp>);

    auto addSection = [this](CVandrelEqSection& section, const char* enable, const char* prefix) -> int
    {
        // Filled before it is added, so that the section's parameters and curves exist when they
        // are mapped below.
        section.Fill();
        AddFilter(&section.GetChain(), false);
        AddEnableParam(enable, true);
        MapParams(prefix, nullptr);
        MapPrivateOutputParams(prefix, nullptr);
        // The section's overall response gets a curve of its own beside the mapped ones. Its index
        // is returned because SyncOutputs needs it to mark the right curve as changed.
        const int curve = AddOutputCurve(InputEqInfo());
        MapOutputCurves(prefix, nullptr);
        SetOwnOutputCurve(curve, section.GetResponse());
        return curve;
    };
    m_preResponseCurve = addSection(m_pre, "Pre Enable", "Pre ");

    AddFilter(&m_preampSelector, false);
    SetParamValue(0, 0.0);
    SetEnableParam(s, &IsSideChain<kSideChainPreamp>);

    AddFilter(&m_core, false);
    // One switch governs the core and also the gain and meter behind it, which reuse this index
    // below.
    const int d = AddEnableParam("Destruction", true);
    MapParams(nullptr, nullptr);
    MapOutputParams(nullptr, nullptr);
    MapPrivateOutputParams(nullptr, nullptr);
    MapOutputCurves(nullptr, nullptr);

    AddFilter(&m_distortionGain, false);
    SetEnableParam(d, nullptr);
    MapParams(nullptr, nullptr);

    AddFilter(&m_distortionMeter, false);
    SetEnableParam(d, nullptr);
    mapMeter();

    m_postResponseCurve = addSection(m_post, "Post Enable", "Post ");

    AddFilter(&m_outputGain, false);
    MapParams("Out ", nullptr);

    AddFilter(&m_limiter, false);
    AddEnableParam("Limiter", true);
    MapPrivateOutputParams(nullptr, nullptr);

    AddFilter(&m_outputMeter, false);
    mapMeter();

    // Six meters end their blocks together: four from this chain and one inside each EQ section.
    for (CPeakMeter* meter :
         {&m_inputMeter, &m_meter, &m_distortionMeter, &m_outputMeter, &m_pre.GetMeter(), &m_post.GetMeter()})
        m_meters.Join(*meter);
}

bool CVandrel::IsSelectorOrCore(int index) const
{
    // The chain is searched by address, which works because it was given pointers to these
    // members.
    const IFilter* filter = FilterAt(index);
    return filter == &m_externalSelector || filter == &m_inputSelector || filter == &m_gateSelector ||
           filter == &m_compSelector || filter == &m_preampSelector || filter == &m_core;
}

void CVandrel::PrepareSubFilterSettings(CProcessSettings& settings, int index)
{
    const int inputs = GetInputsCount();
    const int outputs = GetOutputsCount();
    if (IsSelectorOrCore(index))
    {
        // Selectors and the core see the side-chain channels beside the main ones. With 2 outputs
        // the width is at least 4, even if only 2 inputs are connected. The selectors pass that
        // width on, while the core narrows it to the outputs.
        const int wide = std::max(inputs, 2 * outputs);
        settings.inputsCount = wide;
        settings.outputsCount = FilterAt(index) == &m_core ? outputs : wide;
    }
    else
    {
        // Every other block handles the main bus alone: of 4 inputs with 2 on bus 0, it gets 2.
        const int main = std::min(inputs, GetInputBusChannelsCount(GetIOConfiguration(), 0));
        settings.inputsCount = main;
        settings.outputsCount = main;
    }
    // Called last, since the base has to work from the counts set above.
    CFilterChain::PrepareSubFilterSettings(settings, index);
}

void CVandrel::Initialize(double sampleRate, const CProcessSettings& settings)
{
    CFilterChain::Initialize(sampleRate, settings);
    // Larger blocks are metered at once, without the group.
    m_meters.Prepare(settings.maxBlockSize > 0 ? settings.maxBlockSize : kDefaultMeterFrames);
}

void CVandrel::SilenceIfNotFinite(const CProcessBlock& block)
{
    const int n = block.samplesCount;
    const int count = block.outputs ? block.outputs->GetCount() : 0;
    // Whole outputs of one step each, as a host hands them, in one pass.
    constexpr int kGathered = 8;
    // Filled completely only if gathered stays true; the loop stops at the first stream that does
    // not qualify, and the array is then not read.
    const float* data[kGathered];
    bool gathered = count <= kGathered;
    for (int c = 0; c < count && gathered; ++c) {
        const IAudioStream& stream = block.outputs->Get(c);
        data[c] = stream.GetConstData();
        gathered = data[c] && stream.GetStride() == 1 && stream.GetSize() >= n;
    }
    bool finite = true;
    // With the sign removed, the bits of a float order like integers: infinities and NaNs lie
    // above the largest finite value. One comparison of the largest magnitude thus covers all
    // channels.
    if (gathered)
        finite = Morvo::Math::LargestMagnitudeBits(data, count, n) <=
                 Morvo::Math::MagnitudeBits(std::numeric_limits<float>::max());
    else
        for (int c = 0; c < count && finite; ++c)
            finite = IsAudioStreamFinite(block.outputs->Get(c), n);
    if (finite)
        return;
    // A NaN or infinity left in recursive filter state would spoil the following blocks too, so
    // the chain is reset as well. All channels are cleared, not just the one that failed.
    Reset();
    for (int c = 0; c < count; ++c)
        ClearAudioStream(block.outputs->Get(c), n);
}

void CVandrel::Process(const CProcessBlock& block)
{
    CFilterChain::Process(block);
    SilenceIfNotFinite(block);
    // The meters' block ends only after the whole chain has run, since the meters sit at several
    // points along it.
    m_meters.EndBlock();
}

bool CVandrel::ProcessSilence(const CProcessBlock& block)
{
    const bool produced = CFilterChain::ProcessSilence(block);
    // The outputs are checked only if the chain reports that it produced something, but the
    // meters' block ends either way.
    if (produced)
        SilenceIfNotFinite(block);
    m_meters.EndBlock();
    return produced;
}

void CVandrel::SyncOutputs()
{
    CFilterChain::SyncOutputs();
    m_pre.RebuildResponse();
    m_post.RebuildResponse();
    DirtyFlags& flags = GetOutputCurvesDirtyFlags();
    // Asked after the rebuild, so a curve is marked only when its response really changed.
    if (m_pre.TakeResponseChange())
        flags.Get(m_preResponseCurve).SetDirty();
    if (m_post.TakeResponseChange())
        flags.Get(m_postResponseCurve).SetDirty();
}

} // namespace PluginsFilters
