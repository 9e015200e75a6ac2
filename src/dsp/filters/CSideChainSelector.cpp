/*
 * Copies audio from a main and an aux input bus to the matching output buses, with one switch
 * deciding which input feeds the aux output. The bus width is half the configured input count and
 * is cached, so it has to be taken again whenever the configuration changes. Parameter updates
 * only set the switch, and DoProcess reads it once for the whole block.
 */
#include "dsp/filters/CSideChainSelector.h"

#include "core/containers/TCollection.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/filters/BlockProductInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/AudioStreamFunctions.h"
#include "dsp/streams/IAudioStream.h"

#include <algorithm>
#include <vector>

namespace Morvo::Audio::DSP::Filters
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

namespace
{
// "Main" and "Aux" of `channels` each, laid one after the other.
CIOConfiguration MainAndAux(int channels, const char* name)
{
    // The third argument is the bus's first stream: with 2 channels, Main covers streams 0 and 1,
    // Aux covers 2 and 3.
    const CBusInfo buses[] = {CBusInfo(channels, "Main", 0), CBusInfo(channels, "Aux", channels)};
    return CIOConfiguration(2 * channels, 2 * channels, name, nullptr, nullptr, 2, 2, buses, buses);
}

// Above one channel, each width from 1 up to the full one is also listed: 3 channels give a
// default of 3 and a list of 1, 2 and 3. Negative counts become 0.
CProcessInfo BuildProcessInfo(int channels)
{
    channels = std::max(channels, 0);
    std::vector<CIOConfiguration> list;
    if (channels > 1)
        for (int i = 1; i <= channels; ++i)
            list.push_back(MainAndAux(i, nullptr));
    return CProcessInfo(MainAndAux(channels, "Main"), static_cast<int>(list.size()), list.data(), -1);
}

const CoreUtilities::TCollection<CParamInfo, IConstParamInfo>& Params()
{
    static const CoreUtilities::TCollection<CParamInfo, IConstParamInfo> params = []
    {
        const CParamInfo sideChain(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, "Side Chain");
        return CoreUtilities::TCollection<CParamInfo, IConstParamInfo>(1, &sideChain);
    }();
    return params;
}
} // namespace

CSideChainSelector::CSideChainSelector() : CSideChainSelector(CSettings()) {}

CSideChainSelector::CSideChainSelector(const CSettings& settings)
    : m_processInfo(BuildProcessInfo(settings.channelsCount))
{
    m_plainSilence = true;
    // Silence leaves it nothing to do.
    m_silenceSettled = true;
    SetParamsInfo(Params());
    m_busChannels = BusChannels();
}

// IFilter is a virtual base, so this constructor has to initialise it itself.
CSideChainSelector::CSideChainSelector(const CSideChainSelector& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_processInfo(other.m_processInfo),
      m_busChannels(other.m_busChannels), m_auxSelected(other.m_auxSelected)
{
    m_silenceSettled = true;
}

const IConstFilterProductInfo& CSideChainSelector::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Side Chain selector", "1.0", kBlocksCopyright,
                                         "", CFilterProductInfo::kUnclassified, "");
    return info;
}

void CSideChainSelector::UpdateParameters(const Containers::IConstValueVector<double>& values)
{
    // Exactly 0.5 selects the main input, and so does NaN, since the comparison is false. An empty
    // vector keeps the current choice.
    if (values.GetCount() > 0)
        m_auxSelected = values.GetValue(0) > 0.5;
}

int CSideChainSelector::BusChannels() const
{
    return GetIOConfiguration().GetInputs().GetCount() / 2;
}

void CSideChainSelector::OnInitialize(const CProcessSettings&)
{
    m_busChannels = BusChannels();
}

void CSideChainSelector::DoProcess(const CProcessBlock& block)
{
    const IConstFilterPropertiesVariations* variations = block.propertiesVariations;
    // The block runs on the properties valid at its start. Those for its end are applied after the
    // copy, even where stream lists are null, so the next block begins with them.
    if (variations)
        UpdateProperties(variations->GetCurrentProperties());

    if (block.inputs && block.outputs)
    {
        const int n = block.samplesCount;
        if (m_auxSelected)
        {
            CopyAudioStreams(*block.inputs, *block.outputs, n);
        }
        else
        {
            // With h = 2, input 0 goes to outputs 0 and 2, input 1 to outputs 1 and 3. The aux
            // inputs are not read here, so overwriting them in place loses nothing.
            const int h = m_busChannels;
            const int inputs = block.inputs->GetCount();
            const int outputs = block.outputs->GetCount();
            // Short stream lists get what they have room for. In a chain
            // the main bus is in place: only the aux copy is left.
            for (int i = 0; i < h && i < inputs; ++i)
            {
                const IAudioStream& input = block.inputs->Get(i);
                if (i < outputs)
                {
                    IAudioStream& output = block.outputs->Get(i);
                    if (&output != &input)
                        CopyAudioStream(input, output, n);
                }
                if (h + i < outputs)
                    CopyAudioStream(input, block.outputs->Get(h + i), n);
            }
        }
    }

    if (variations)
        UpdateProperties(variations->GetNextProperties());
}

} // namespace Morvo::Audio::DSP::Filters
