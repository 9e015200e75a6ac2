#include "effect/resampling/CHalfBandFilter.h"

#include "effect/FlushDenormal.h"

#include <algorithm>
#include <cassert>

namespace PluginsFilters
{

namespace
{
using Row = double[CHalfBandFilter::MaxStrength];
// Indexed by strength, then chain (A, B). Read across both rows each design
// is increasing: c0 in A, c1 in B, c2 in A, ...
const Row kOversamplingTable[CHalfBandFilter::MaxStrength + 1][2] = {
    {{}, {}},
    {{0.23647102099689224}, {0.7145421497126001}},
    {{0.12073211751675449, 0.6632020224193995}, {0.3903621872345006, 0.890786832653497}},
    {{0.1271414136264853, 0.6528245886369117, 0.9176942834328115},
     {0.40056789819445626, 0.8204163891923343, 0.9763114515836773}},
    {{0.07711507983241622, 0.4820706250610472, 0.7968204713315797, 0.9412514277740471},
     {0.2659685265210946, 0.6651041532634957, 0.8841015085506159, 0.9820054141886075}},
    {{0.051457617441190984, 0.35978656070567017, 0.6725475931034693, 0.8590884928249939, 0.9540209867860787},
     {0.18621906251989334, 0.529951372847964, 0.7810257527489514, 0.9141815687605308, 0.985475023014907}},
    {{0.036681502163648017, 0.2746317593794541, 0.5610989697879195, 0.769741833862266, 0.8922608180038789,
      0.962094548378084},
     {0.13654762463195771, 0.42313861743656667, 0.6775400499741616, 0.839889624849638, 0.9315419599631839,
      0.9878163707328971}},
};
// Row 0 is never used: strength 0 in anti-alias mode falls back like an
// unknown strength.
const Row kAntiAliasTable[CHalfBandFilter::MaxStrength + 1][2] = {
    {{}, {}},
    {{0.23647102099689224}, {0.7145421497126001}},
    {{0.07986642623635751, 0.5453536510711322}, {0.28382934487410993, 0.8344118914807379}},
    {{0.06029739095712437, 0.4125907203610563, 0.7727156537429234},
     {0.21597144456092948, 0.6043586264658363, 0.9238861386532906}},
    {{0.03583278843106211, 0.2720401433964576, 0.5720571972357003, 0.827124761997324},
     {0.1340901419430669, 0.4243248712718685, 0.7062921421386394, 0.9415030941737551}},
    {{0.02366831419883467, 0.18989476227180174, 0.43157318062118555, 0.6632020224193995, 0.860015542499582},
     {0.09056555904993387, 0.3078575723749043, 0.5516782402507934, 0.7652146863779808, 0.9524772837866754}},
    {{0.01677466677723562, 0.13902148819717805, 0.3325011117394731, 0.53766105314488, 0.7214184024215805,
      0.8821858402078155},
     {0.06501319274445962, 0.23094129990840923, 0.4364942348420355, 0.6329609551399348, 0.8037808679411123,
      0.9599687404800694}},
};

constexpr int FallbackStrength = 4;
} // namespace

CHalfBandFilter::CHalfBandFilter(int channels)
{
    const double zeros[MaxStrength] = {};
    m_chainA.SetCoefficients(zeros, MaxStrength);
    m_chainB.SetCoefficients(zeros, MaxStrength);
    SetChannelCount(channels);
}

void CHalfBandFilter::Design(int strength, EHalfBandMode mode)
{
    if (strength > MaxStrength || strength < 0 || (strength == 0 && mode == EHalfBandMode::AntiAlias))
        strength = FallbackStrength;
    m_mode = mode;
    const auto& table = mode == EHalfBandMode::AntiAlias ? kAntiAliasTable : kOversamplingTable;
    m_chainA.SetCoefficients(table[strength][0], strength);
    m_chainB.SetCoefficients(table[strength][1], strength);
}

void CHalfBandFilter::SetChannelCount(int channels)
{
    channels = std::max(channels, 0);
    // A channel added to the second lane of a kept pair starts cleared.
    if ((m_channels & 1) != 0 && channels > m_channels)
    {
        PairMemory& memory = m_memories.back();
        CAllPassChain::ClearLane(memory.a, 1);
        CAllPassChain::ClearLane(memory.b, 1);
        memory.z[1] = 0.0;
    }
    m_memories.resize(static_cast<std::size_t>(channels + 1) / 2);
    m_channels = channels;
}

void CHalfBandFilter::Reset()
{
    for (PairMemory& memory : m_memories)
        memory = PairMemory();
}

// At the high rate the stuffed zeros reach only the phases whose outputs
// stay 0 (x, 0 in: A sees x on the even phase, B's odd-phase output that
// reaches u1 is 0); the input to Downsample's discarded phases never reaches
// an output. Each chain therefore runs once a call, on one phase.
void CHalfBandFilter::Upsample(double x, int channel, double& u1, double& u2)
{
    assert(channel >= 0 && channel < GetChannelCount() && "channel without memory");
    PairMemory& memory = m_memories[static_cast<std::size_t>(channel / 2)];
    const int lane = channel & 1;
    u1 = FlushDenormal(m_chainA.Process(x, memory.a, lane) * m_gain);
    u2 = FlushDenormal(m_chainB.Process(x, memory.b, lane) * m_gain);
}

double CHalfBandFilter::Downsample(double s1, double s2, int channel)
{
    assert(channel >= 0 && channel < GetChannelCount() && "channel without memory");
    PairMemory& memory = m_memories[static_cast<std::size_t>(channel / 2)];
    const int lane = channel & 1;
    const double y = FlushDenormal((memory.z[lane] + m_chainA.Process(s1, memory.a, lane)) * m_gain);
    memory.z[lane] = m_chainB.Process(s2, memory.b, lane);
    return y;
}

} // namespace PluginsFilters
