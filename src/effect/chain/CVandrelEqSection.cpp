/*
 * Builds one equaliser section as a filter chain over member blocks and derives its total response
 * curve in dB. Construction only sets the blocks up; Fill then adds them to the chain, publishes
 * their parameters, outputs and curves, and connects the response. The response is a product of
 * the blocks' gain curves passed through a decibel conversion. It holds pointers to those curves,
 * so RebuildResponse fetches them again when they change, and TakeResponseChange reports from the
 * blocks' dirty flags whether one did. Analyser and meter belong to the chain but not to the
 * response.
 */
#include "effect/chain/CVandrelEqSection.h"

#include "dsp/descriptions/CLogPositionMapper.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "dsp/filters/ResponseCurveInfos.h"
#include "effect/chain/VandrelBlockSettings.h"
#include "math/functions/TFunction.h"

namespace PluginsFilters
{

using namespace Morvo::Audio::DSP;
using namespace Morvo::Audio::DSP::Filters;
using Morvo::DataModel::Objects::CLogPositionMapper;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::kParamReal;

namespace
{
// Equals the number of AddFilter calls in Fill: low cut, low shelf, three peaks, high shelf, high
// cut, comb, gain, analyser and meter. Both constructors give it to the chain, so change it
// together with Fill.
constexpr int kMembersCount = 11;

CParamInfo Frequency(const char* name, double defaultValue)
{
    return CParamInfo(kParamReal, 20.0, 22000.0, defaultValue, name, "Hz", nullptr, NewFrequencyToText(),
                      new CLogPositionMapper(kParamReal, 20.0, 22000.0));
}

CParamInfo Bandwidth(const char* name)
{
    return CParamInfo(kParamReal, 0.01, 10.0, 1.0, name, "Oct", nullptr, NewFrequencyToText(),
                      new CLogPositionMapper(kParamReal, 0.01, 10.0));
}

bool NotZero(double value)
{
    return value != 0.0;
}

// Parameters from `first` on under `prefix`; the index of the last one.
int MapFrom(CFilterChain& chain, int first, const char* prefix)
{
    // Works on the block added last, so it must follow that block's AddFilter. The result stays -1
    // when the block has no parameter from `first` on.
    int last = -1;
    const int count =
        chain.GetFilterItem(chain.GetFiltersCount() - 1).GetFilter()->GetParamsInfo().GetCount();
    for (int i = first; i < count; ++i)
        last = chain.MapParam(i, prefix, nullptr);
    return last;
}

CSpectrumAnalyzer::CSettings AnalyzerSettings(int channels)
{
    CSpectrumAnalyzer::CSettings settings;
    settings.channelsCount = channels;
    settings.minFrequency = 20.0;
    settings.maxFrequency = 22000.0;
    settings.floor = -120.0;
    settings.mergeChannels = true;
    settings.startOffset = -1.0;
    return settings;
}
} // namespace

CVandrelEqSection::CVandrelEqSection(int channels)
    : m_chain(kMembersCount), m_gain(VandrelBlockSettings::Gain(channels)),
      m_lowCut(CButterworthFilter::CSettings{channels, 20}), m_lowShelf(CBiquadFilter::CSettings{channels}),
      m_peak1(CBiquadFilter::CSettings{channels}), m_peak2(CBiquadFilter::CSettings{channels}),
      m_peak3(CBiquadFilter::CSettings{channels}), m_highShelf(CBiquadFilter::CSettings{channels}),
      m_highCut(CButterworthFilter::CSettings{channels, 20}), m_comb(CCombFilter::CSettings{channels}),
      m_analyzer(AnalyzerSettings(channels)), m_meter(VandrelBlockSettings::Meter(channels)),
      m_product(ResponseMembersCount, false), m_response(2, false), m_channels(channels)
{
}

// The product and the response are built anew instead of copied, because the source's product
// points at the curves of the source's own blocks.
CVandrelEqSection::CVandrelEqSection(const CVandrelEqSection& other)
    : m_chain(kMembersCount), m_gain(other.m_gain), m_lowCut(other.m_lowCut), m_lowShelf(other.m_lowShelf),
      m_peak1(other.m_peak1), m_peak2(other.m_peak2), m_peak3(other.m_peak3), m_highShelf(other.m_highShelf),
      m_highCut(other.m_highCut), m_comb(other.m_comb), m_analyzer(other.m_analyzer), m_meter(other.m_meter),
      m_product(ResponseMembersCount, false), m_response(2, false), m_channels(other.m_channels)
{
}

void CVandrelEqSection::Fill()
{
    CFilterChain& chain = m_chain;
    chain.AddFilter(&m_lowCut, false);
    // NotZero receives the value of the parameter chosen here, so a block is enabled while that
    // parameter is anything but zero. The blocks below follow the same pattern with the last
    // parameter that MapFrom mapped.
    chain.SetEnableParam(chain.MapParams("LC ", nullptr), &NotZero);
    chain.MapOutputCurve(1);

    chain.AddFilter(&m_lowShelf, false);
    const CParamInfo shelfLow = Frequency("LS Frequency", 125.0);
    chain.MapParam(0, &shelfLow);
    chain.SetEnableParam(MapFrom(chain, 1, "LS "), &NotZero);
    chain.MapOutputCurve(1);

    CPeakFilter* const peaks[] = {&m_peak1, &m_peak2, &m_peak3};
    const char* const frequencyNames[] = {"P1 Frequency", "P2 Frequency", "P3 Frequency"};
    const char* const bandwidthNames[] = {"P1 Bandwidth", "P2 Bandwidth", "P3 Bandwidth"};
    const char* const prefixes[] = {"P1 ", "P2 ", "P3 "};
    const double defaults[] = {250.0, 500.0, 1000.0};
    for (int p = 0; p < 3; ++p)
    {
        chain.AddFilter(peaks[p], false);
        const CParamInfo frequency = Frequency(frequencyNames[p], defaults[p]);
        const CParamInfo bandwidth = Bandwidth(bandwidthNames[p]);
        // Parameters 0 and 1 are mapped with their own descriptions, so MapFrom starts at 2. The
        // shelves and the comb replace only parameter 0 and start at 1.
        chain.MapParam(0, &frequency);
        chain.MapParam(1, &bandwidth);
        chain.SetEnableParam(MapFrom(chain, 2, prefixes[p]), &NotZero);
        chain.MapOutputCurve(1);
    }

    chain.AddFilter(&m_highShelf, false);
    const CParamInfo shelfHigh = Frequency("HS Frequency", 2000.0);
    chain.MapParam(0, &shelfHigh);
    chain.SetEnableParam(MapFrom(chain, 1, "HS "), &NotZero);
    chain.MapOutputCurve(1);

    chain.AddFilter(&m_highCut, false);
    chain.SetEnableParam(chain.MapParams("HC ", nullptr), &NotZero);
    chain.MapOutputCurve(1);

    chain.AddFilter(&m_comb, false);
    const CParamInfo combFrequency = Frequency("Comb Frequency", 4000.0);
    chain.MapParam(0, &combFrequency);
    chain.SetEnableParam(MapFrom(chain, 1, "Comb "), &NotZero);
    chain.MapOutputCurve(1);

    chain.AddFilter(&m_gain, false);
    chain.MapParams(nullptr, nullptr);

    chain.AddFilter(&m_analyzer, false);
    chain.AddEnableParam("Analysis", false);
    chain.MapOutputCurve(0);

    chain.AddFilter(&m_meter, false);
    for (int c = 0; c < m_channels; ++c)
    {
        // The meter's outputs are taken in groups of four per channel, of which the first two are
        // published: 0 and 1 for the first channel, 4 and 5 for the second.
        chain.MapPrivateOutputParam(4 * c);
        chain.MapPrivateOutputParam(4 * c + 1);
    }

    // The order matters: the linear gains are multiplied first and the product is then converted
    // to dB. Gains of 2 and 0.5 multiply to 1, which is 0 dB.
    m_response.SetFunction(0, &m_product);
    m_response.SetFunction(1, Morvo::Math::TFunction<&Morvo::Math::FunctionsLibrary::TodB>::GetInstance());
    RebuildResponse();
}

std::array<IFilter*, CVandrelEqSection::ResponseMembersCount> CVandrelEqSection::ResponseMembers()
{
    return {&m_gain, &m_lowCut, &m_lowShelf, &m_peak1, &m_peak2, &m_peak3, &m_highShelf, &m_highCut, &m_comb};
}

void CVandrelEqSection::RebuildResponse()
{
    const auto members = ResponseMembers();
    for (int i = 0; i < ResponseMembersCount; ++i)
    {
        // The product keeps the address of each block's first curve, not its values. A block
        // without curves gets a null entry, so that the positions of the others do not move.
        const auto& curves = members[static_cast<size_t>(i)]->GetOutputCurvesValues();
        m_product.SetFunction(i, curves.GetCount() > 0 ? &curves.GetValue(0) : nullptr);
    }
}

bool CVandrelEqSection::TakeResponseChange()
{
    const auto members = ResponseMembers();
    bool changed = false;
    for (IFilter* member : members)
    {
        DirtyFlags& flags = member->GetOutputCurvesDirtyFlags();
        if (flags.GetCount() > 0 && flags.Get(0).IsDirty())
            changed = true;
    }
    // The flags are cleared only after all blocks were examined, so several changes at once are
    // reported as one. A second call without a new change returns false.
    if (changed)
        for (IFilter* member : members)
        {
            DirtyFlags& flags = member->GetOutputCurvesDirtyFlags();
            if (flags.GetCount() > 0)
                flags.Get(0).ClearDirty();
        }
    return changed;
}

} // namespace PluginsFilters
