#include "dsp/processing/CFilterChain.h"

#include "dsp/io/IIOConfiguration.h"
#include "dsp/midi/IMIDITarget.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/streams/AudioStreamFacts.h"
#include "dsp/streams/AudioStreamFunctions.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>

namespace Morvo::Audio::DSP
{

int CFilterChain::GetLatencyLimit() const
{
    int64_t sum = 0;
    for (int i = 0; i < GetFiltersCount(); ++i)
        if (const IFilter* filter = FilterAt(i))
            sum += std::max(filter->GetLatencyLimit(), 0);
    return static_cast<int>(std::min<int64_t>(sum, INT_MAX));
}

namespace
{
// Scratch length when the host gives no maximum block size.
constexpr int kDefaultScratchFrames = 256;
} // namespace

CFilterChain::CFilterChain(int maxFilters) : CAggregateFilter(maxFilters) {}

CFilterChain::CFilterChain(const CFilterChain& other)
    : IFilter(), CAggregateFilter(other), m_channelsCount(other.m_channelsCount),
      m_layoutInputs(other.m_layoutInputs), m_layoutOutputs(other.m_layoutOutputs), m_routes(other.m_routes),
      m_latencyRoutes(other.m_latencyRoutes)
{
    // Blocks lay the maps out within the channels' count.
    m_inputMap.Reserve(m_channelsCount);
    m_outputMap.Reserve(m_channelsCount);
    m_firstInputMap.Reserve(m_channelsCount);
    // The copy runs its own clones and their managers.
    for (size_t i = 0; i < m_routes.size(); ++i)
    {
        const int index = static_cast<int>(i);
        m_routes[i].filter = FilterAt(index);
        m_routes[i].core = dynamic_cast<CBaseCoreDSPFilter*>(m_routes[i].filter);
        m_routes[i].manager = index < GetFiltersCount() ? GetFilterItem(index).GetBypassManager() : nullptr;
    }
}

int CFilterChain::GetProcessedChannelsCount(int index) const
{
    const IFilter* filter = FilterAt(index);
    if (!filter)
        return 0;
    return std::min(filter->GetIOConfiguration().GetOutputs().GetCount(), m_outputsCount);
}

void CFilterChain::Initialize(double sampleRate, const CProcessSettings& settings)
{
    CAggregateFilter::Initialize(sampleRate, settings);
    const IIOConfiguration& configuration = GetIOConfiguration();
    const int nIn = configuration.GetInputs().GetCount();
    const int nOut = configuration.GetOutputs().GetCount();
    int channels = std::max(nIn, nOut);
    for (int i = 0; i < GetFiltersCount(); ++i)
        if (const IFilter* filter = FilterAt(i))
        {
            const IIOConfiguration& own = filter->GetIOConfiguration();
            channels = std::max({channels, own.GetInputs().GetCount(), own.GetOutputs().GetCount()});
        }
    m_channelsCount = channels;
    m_layoutInputs = nIn;
    m_layoutOutputs = nOut;
    m_inputMap.SetCount(channels);
    m_outputMap.SetCount(channels);
    m_firstInputMap.SetCount(channels);
    // The maps name nothing known yet.
    m_firstInputKey = m_outputKey = CLayoutKey();
    m_inputMirrorsOutput = false;
    m_routes.clear();
    m_routes.reserve(static_cast<size_t>(GetFiltersCount()));
    for (int i = 0; i < GetFiltersCount(); ++i)
        m_routes.push_back(ComputeRoute(i));
    m_plan.clear();
    m_plan.reserve(m_routes.size());
    m_latencyRoutes.clear();
    for (size_t i = 0; i < m_routes.size(); ++i)
        if (m_routes[i].filter && m_routes[i].latencyMayChange)
            m_latencyRoutes.push_back(static_cast<int>(i));
    m_scratch.SetCount(std::max(channels - std::min(nIn, nOut), 0));
    const int frames = settings.maxBlockSize > 0 ? settings.maxBlockSize : kDefaultScratchFrames;
    for (int k = 0; k < m_scratch.GetCount(); ++k)
        m_scratch.GetItem(k).samples.SetCount(frames, false);
    FindFirstFilledScratch();
    WakeAll();
}

int CFilterChain::GetTailLength() const
{
    int64_t sum = 0;
    for (int i = 0; i < GetFiltersCount(); ++i)
        if (const IFilter* filter = FilterAt(i))
        {
            const int tail = filter->GetTailLength();
            if (tail == -1)
                return -1;
            sum += std::max(tail, 0);
        }
    return static_cast<int>(std::min<int64_t>(sum, INT_MAX));
}

int CFilterChain::GetLatency() const
{
    // Asked every block by a bypass manager: only the routes whose latency
    // may change are asked, without going through the records.
    int64_t sum = 0;
    for (const int i : m_latencyRoutes)
        sum += std::max(m_routes[static_cast<size_t>(i)].filter->GetLatency(), 0);
    for (int i = static_cast<int>(m_routes.size()); i < GetFiltersCount(); ++i)
        if (const IFilter* filter = FilterAt(i))
            sum += std::max(filter->GetLatency(), 0);
    return static_cast<int>(std::min<int64_t>(sum, INT_MAX));
}

namespace
{
// What clearing `scratch` and then copying `source` into it leaves: a
// source covering the n frames overwrites them all by itself.
void CopyIntoUncleared(const IAudioStream& source, IAudioStream& scratch, int n)
{
    const CAudioStreamFacts from = ReadAudioStream(source);
    const CAudioStreamFacts to = ReadAudioStream(scratch);
    const bool covers =
        from.data && from.data != to.data && (from.stride == 0 || from.size >= n) && to.size == n;
    if (!covers)
    {
        ClearAudioStream(scratch, n);
        CopyAudioStream(source, scratch, n);
        return;
    }
    if (!CopyCoveringStream(from, scratch, to, n))
        CopyAudioStreamOf(source, from, scratch, to, n);
}

// CopyAudioStream, its common cases inline: the first member's copies run
// every block.
void CopyChannel(const IAudioStream& source, IAudioStream& destination, int n)
{
    if (&source == &destination)
        return;
    const CAudioStreamFacts from = ReadAudioStream(source);
    const CAudioStreamFacts to = ReadAudioStream(destination);
    if (!CopyCoveringStream(from, destination, to, n))
        CopyAudioStreamOf(source, from, destination, to, n);
}
} // namespace

void CFilterChain::FindFirstFilledScratch()
{
    m_firstFilledFrom = m_firstFilledTo = 0;
    m_scratchAllFilled = m_scratch.GetCount() == 0;
    // Initialize sized them for the largest block.
    m_scratchFrames = -1;
    if (m_routes.empty() || !m_routes[0].filter || m_channelsCount == 0)
        return;
    // Scratch stream s is output channel nOut + s and input channel nIn + s.
    const int from = std::max({m_layoutOutputs + std::max(m_channelsCount - m_layoutInputs, 0),
                               m_routes[0].outputs, m_layoutOutputs});
    const int to = std::min(m_channelsCount, m_layoutOutputs + m_scratch.GetCount());
    if (from < to)
    {
        m_firstFilledFrom = from;
        m_firstFilledTo = to;
    }
    m_scratchAllFilled =
        m_scratch.GetCount() == 0 ||
        (m_firstFilledFrom <= m_layoutOutputs && m_layoutOutputs + m_scratch.GetCount() <= m_firstFilledTo);
}

void CFilterChain::ClearScratch(int n, bool forProcess)
{
    for (int k = 0; k < m_scratch.GetCount(); ++k)
    {
        CDynamicAudioStream& stream = m_scratch.GetItem(k);
        if (stream.samples.GetCount() != n)
            stream.samples.SetCount(n, false);
        const int channel = m_layoutOutputs + k;
        if (!forProcess || channel < m_firstFilledFrom || channel >= m_firstFilledTo)
            ClearAudioStream(stream, n);
    }
    m_scratchFrames = n;
}

CFilterChain::CRoute CFilterChain::ComputeRoute(int index) const
{
    CRoute route;
    IFilter* filter = FilterAt(index);
    if (!filter)
        return route;
    route.filter = filter;
    route.manager = GetFilterItem(index).GetBypassManager();
    route.core = dynamic_cast<CBaseCoreDSPFilter*>(filter);
    const IIOConfiguration& configuration = filter->GetIOConfiguration();
    route.inputs = std::min(configuration.GetInputs().GetCount(), m_channelsCount);
    route.outputs = std::min(configuration.GetOutputs().GetCount(), m_channelsCount);
    route.processed = std::max(GetProcessedChannelsCount(index), 0);
    route.latencyMayChange = LatencyMayChange(*filter);
    return route;
}

void CFilterChain::SetLayout(StreamMap& map, Containers::IVector<IAudioStream>* streams, int count)
{
    // Both maps were sized for the chain's channels at Initialize.
    map.SetReservedCount(m_channelsCount);
    int k = 0;
    if (streams)
    {
        // The block's vectors are the host adapter's or an outer chain's map:
        // their streams are read without a call each.
        const CStreamsReader reader(*streams);
        for (const int available = std::min(count, reader.GetCount()); k < available; ++k)
            map.Set(k, &reader.Get(k));
    }
    const int scratchEnd = std::min(m_channelsCount, count + m_scratch.GetCount());
    for (; k < m_channelsCount; ++k)
    {
        const int scratch = k - count;
        map.Set(k, scratch >= 0 && k < scratchEnd ? static_cast<IAudioStream*>(&m_scratch.GetItem(scratch))
                                                  : &m_spare.Get(0));
    }
}

void CFilterChain::ShareLayout()
{
    m_inputMap.SetReservedCount(m_channelsCount);
    m_outputMap.SetReservedCount(m_channelsCount);
    if (!m_inputMirrorsOutput)
    {
        for (int k = 0; k < m_channelsCount; ++k)
            m_inputMap.Set(k, m_outputMap.GetEntry(k));
        m_inputMirrorsOutput = true;
    }
    m_mapsShared = true;
}

void CFilterChain::LayOutAgain(StreamMap& map, Containers::IVector<IAudioStream>* streams, int count,
                               CLayoutKey& key)
{
    SetLayout(map, streams, count);
    key.streams = streams;
    key.count = count;
    key.available = streams ? std::min(count, streams->GetCount()) : 0;
    key.views = nullptr;
    if (streams && key.available > 0)
    {
        const CStreamsReader reader(*streams);
        if (reader.GetViews())
            key.views = &reader.GetViews()->GetStream(0);
    }
    if (&map == &m_outputMap)
        m_inputMirrorsOutput = false;
}
// Asked for every sub-filter in every block: the common case, a block
// without changes, stays small enough to inline.
CProcessBlock CFilterChain::MemberBlock(const CProcessBlock& block, int index)
{
    CProcessBlock step = block;
    step.propertiesVariations = nullptr;
    if (block.propertiesVariations)
        TakeMemberChanges(step, block, index);
    return step;
}

void CFilterChain::TakeMemberChanges(CProcessBlock& step, const CProcessBlock& block, int index)
{
    if (!TakesChanges(index))
        return;
    GetFilterItem(index).UpdateVariations(*block.propertiesVariations, GetScratchVariations(), IsBypassed());
    step.propertiesVariations = &GetScratchVariations();
}

namespace
{
// The chain passes its MIDI input through to its target once, itself, and
// its members hear none: each switched-off member would pass it on again,
// and so would a chain among them. The block the members get.
[[gnu::noinline]] void PassEvents(const CProcessBlock& block)
{
    if (block.midiOutput && block.midiInput->GetCount() > 0)
        block.midiOutput->ReceiveEvents(*block.midiInput);
}

// A chain among the members gets no MIDI input at all: inlined.
[[gnu::always_inline]] inline CProcessBlock PassMidiThrough(const CProcessBlock& block)
{
    CProcessBlock members = block;
    if (block.midiInput)
    {
        PassEvents(block);
        members.midiInput = nullptr;
    }
    return members;
}
} // namespace

inline bool CFilterChain::MaySleep(const CProcessBlock& block, int index) const
{
    return index < kSleepers && index < static_cast<int>(m_routes.size()) &&
           block.samplesCount == m_sleepFrames && !block.midiInput;
}

// Asked for every member awake, every block: inlined into both paths.
[[gnu::always_inline]] inline bool CFilterChain::PassAtRest(const CRoute& route, const CProcessBlock& block,
                                                            int index)
{
    const uint64_t bit = uint64_t(1) << (index & (kSleepers - 1));
    if (route.manager && route.manager->PassIdleInPlace(block))
    {
        // Settled, it may sleep through the blocks like this one.
        if (MaySleep(block, index) && route.core && route.core->CanSleep())
        {
            route.core->Sleep(m_clock, block.samplesCount);
            m_asleep |= bit;
            m_passing &= ~bit;
        }
        return true;
    }
    // One that would leave the streams as they are (a gain at unity), run
    // by itself, needs no visit either, nor in the blocks after.
    if (route.core && route.core->PassesInPlace() && (!route.manager || route.manager->RunsFilterAlone()) &&
        route.core->PassInPlace())
    {
        if (MaySleep(block, index))
        {
            route.core->SleepPassing(m_clock);
            m_asleep |= bit;
            m_passing |= bit;
        }
        return true;
    }
    return false;
}

[[gnu::always_inline]] inline bool
CFilterChain::RunSharedMember(const CProcessBlock& shared, const CProcessBlock& sharedInPlace, int index)
{
    const CRoute& route = m_routes[static_cast<size_t>(index)];
    if (!route.filter)
        return false;
    const bool inPlace = route.inputs >= route.outputs;
    const CProcessBlock& step = route.inputs == route.outputs ? sharedInPlace : shared;
    if (inPlace && PassAtRest(route, step, index))
        return false;
    // Routes count from 0 to the chain's channels, for which the maps were
    // sized at Initialize.
    m_inputMap.SetReservedCount(route.inputs);
    m_outputMap.SetReservedCount(route.outputs);
    if (!route.manager || route.manager->RunsFilterAlone())
    {
        route.filter->Process(step);
        return true;
    }
    if (inPlace)
        route.manager->ProcessInPlace(step);
    else
        route.manager->Process(step);
    return false;
}

[[gnu::always_inline]] inline bool CFilterChain::VisitMember(const CProcessBlock& members,
                                                             const CProcessBlock& shared,
                                                             const CProcessBlock& sharedInPlace, bool steady,
                                                             int index)
{
    if (steady && index < static_cast<int>(m_routes.size()) && (m_mapsShared || index == 1))
    {
        if (index == 1 && !m_mapsShared)
            ShareLayout();
        return RunSharedMember(shared, sharedInPlace, index);
    }
    RunMember(members, index);
    return false;
}

CFilterChain::CVisit CFilterChain::PlannedVisit(int index, bool direct) const
{
    CVisit visit;
    visit.index = index;
    visit.direct = direct;
    if (!direct)
        return visit;
    const CRoute& route = m_routes[static_cast<size_t>(index)];
    visit.sameCounts = route.inputs == route.outputs;
    visit.inputs = route.inputs;
    visit.outputs = route.outputs;
    visit.filter = route.filter;
    visit.manager = route.manager;
    visit.passing = route.inputs >= route.outputs ? route.core : nullptr;
    visit.changes = route.manager ? route.manager->GetChanges() : 0;
    return visit;
}

void CFilterChain::RunPlan(const CProcessBlock& shared, const CProcessBlock& sharedInPlace)
{
    bool kept = true;
    for (const CVisit& visit : m_plan)
    {
        const int i = visit.index;
        if (i >= 1 && !m_mapsShared)
            ShareLayout();
        if (visit.direct)
        {
            // What made the visit direct is asked again: only the chain's
            // own entry points change it, which drop the plan, but a member
            // or its manager may be reached from elsewhere.
            if ((!visit.manager || visit.manager->GetChanges() == visit.changes) &&
                !(visit.passing && visit.passing->PassesInPlace()))
            {
                m_inputMap.SetReservedCount(visit.inputs);
                m_outputMap.SetReservedCount(visit.outputs);
                visit.filter->Process(visit.sameCounts ? sharedInPlace : shared);
                continue;
            }
            kept = false;
        }
        // A member that came to get its block directly gets it so in the
        // next plan.
        // Only without the maps (no channels) would a member visited
        // otherwise need the block's own vectors: the shared block serves.
        if (VisitMember(shared, shared, sharedInPlace, true, i))
            kept = false;
    }
    if (!kept)
        m_planReady = false;
}

void CFilterChain::RunMember(const CProcessBlock& block, int index)
{
    CRoute computed;
    const CRoute& route = index < static_cast<int>(m_routes.size()) ? m_routes[static_cast<size_t>(index)]
                                                                    : (computed = ComputeRoute(index));
    if (!route.filter)
        return;
    if (m_channelsCount == 0)
    {
        CProcessBlock step = MemberBlock(block, index);
        step.inputs = block.outputs;
        step.outputs = block.outputs;
        RunRoute(route, step, false);
        return;
    }
    // The output map holds the block's outputs and the scratch, as laid out
    // for the first sub-filter.
    if (index == 1)
        ShareLayout();
    const bool inPlace = m_mapsShared && route.inputs >= route.outputs;
    // Most members are switched off and at rest: such a one in place reads
    // and writes no stream, so it needs neither its block nor the maps
    // (whose counts the next member sets).
    if (inPlace && !block.propertiesVariations && PassAtRest(route, block, index))
        return;
    // Until the maps are shared, the block's own inputs. Routes count from
    // 0 to the chain's channels, for which the maps were sized at
    // Initialize.
    StreamMap& inputs = m_mapsShared ? m_inputMap : *m_firstInputs;
    inputs.SetReservedCount(route.inputs);
    m_outputMap.SetReservedCount(route.outputs);
    // Switched on and steady, a managed member's manager would only hand
    // the block on: it is handed on here.
    const bool alone = !route.manager || route.manager->RunsFilterAlone();
    if (!inPlace && alone && !block.propertiesVariations && route.core && route.core->PassesInPlace() &&
        route.inputs >= route.outputs)
    {
        // The first member out of place, one that would leave its streams
        // as they are (an input gain at unity): its channels are copied as
        // the pass-through below copies the others, and it is passed over.
        for (int k = 0; k < route.outputs; ++k)
        {
            CopyChannel(*inputs.GetEntry(k), *m_outputMap.GetEntry(k), block.samplesCount);
        }
        route.core->PassInPlace();
    }
    else
    {
        CProcessBlock step = MemberBlock(block, index);
        step.inputs = &inputs;
        step.outputs = &m_outputMap;
        if (route.manager && alone)
            route.filter->Process(step);
        else
            RunRoute(route, step, inPlace);
    }
    // The maps keep this sub-filter's counts: the next one sets its own, and
    // the pass-through below reads the entries beyond them.

    // From the second sub-filter on both maps name the same streams, so
    // only the first one copies anything.
    if (m_mapsShared)
        return;
    const int n = block.samplesCount;
    for (int k = route.processed; k < m_channelsCount; ++k)
    {
        IAudioStream* input = inputs.GetEntry(k);
        IAudioStream* output = m_outputMap.GetEntry(k);
        if (index == 0 && k >= m_firstFilledFrom && k < m_firstFilledTo)
            CopyIntoUncleared(*input, *output, n);
        else
            CopyChannel(*input, *output, n);
    }
}

// Asked for every member asleep, every block: inlined into the loop.
[[gnu::always_inline]] inline bool CFilterChain::StillAsleep(int index) const
{
    const CRoute& route = m_routes[static_cast<size_t>(index)];
    // The first member is passed over only in place.
    if (!route.core->IsAsleepOn(m_clock.get()) || (index == 0 && !m_mapsShared))
        return false;
    // A manager changes only as it runs or through the chain's own entry
    // points, which wake every member; its switch is checked all the same.
    if ((m_passing >> index & 1) != 0)
        return route.core->PassesInPlace() && (!route.manager || route.manager->IsEnabled());
    return !route.manager->IsEnabled();
}

void CFilterChain::UpdateProperties(const IConstFilterProperties& properties)
{
    WakeAll();
    CAggregateFilter::UpdateProperties(properties);
}

void CFilterChain::Reset()
{
    WakeAll();
    CAggregateFilter::Reset();
}

void CFilterChain::SetBypass(bool bypassed)
{
    WakeAll();
    CAggregateFilter::SetBypass(bypassed);
}

void CFilterChain::Process(const CProcessBlock& block)
{
    if (!block.outputs)
        return;
    PrepareScratch(block.samplesCount, true);
    m_mapsShared = false;
    if (m_channelsCount > 0)
    {
        // A block in place, as a chain among members gets, is so for the
        // first member too, unless scratch streams wait for its copy.
        if (block.inputs == block.outputs && m_layoutInputs == m_layoutOutputs)
        {
            LayOut(m_outputMap, block.outputs, m_layoutOutputs, m_outputKey);
            ShareLayout();
            m_firstInputs = &m_inputMap;
            m_mapsShared = m_firstFilledFrom == m_firstFilledTo;
        }
        else
        {
            // The first member's inputs have a map of their own: the other
            // one keeps naming the outputs from block to block.
            LayOut(m_firstInputMap, block.inputs, m_layoutInputs, m_firstInputKey);
            LayOut(m_outputMap, block.outputs, m_layoutOutputs, m_outputKey);
            m_firstInputs = &m_firstInputMap;
            if (m_firstFilledFrom == m_firstFilledTo && SameEntries())
                ShareLayout();
        }
    }
    if (block.propertiesVariations)
        MarkChanges(*block.propertiesVariations);
    if (block.midiInput)
        PassEvents(block);
    const int n = block.samplesCount;
    if (block.propertiesVariations || n != m_sleepFrames || m_channelsCount == 0)
    {
        WakeAll();
        m_sleepFrames = n;
    }
    // Without changes, once both maps name the same streams, every member
    // gets the same block: built once, it goes straight to the members.
    const bool steady = !block.propertiesVariations && m_channelsCount > 0;
    CProcessBlock shared = block;
    shared.midiInput = nullptr;
    shared.inputs = &m_inputMap;
    shared.outputs = &m_outputMap;
    // A member with as many inputs as outputs reads the output map itself:
    // a chain among the members then sees its block in place.
    CProcessBlock sharedInPlace = shared;
    sharedInPlace.inputs = &m_outputMap;
    const int routed = static_cast<int>(m_routes.size());
    const int count = GetFiltersCount();
    // A member's visit changes no other member's bit.
    const uint64_t asleep = m_asleep;
    // Unless something woke one of them since, the members asleep still are.
    const bool intact = m_clock->wakes == m_wakesSeen;
    // A steady block like the last one, with the same members asleep, visits
    // the members the last one visited, as it visited them.
    const bool planned = steady && intact && count == routed && count <= kSleepers;
    if (planned && m_planReady && asleep == m_planAsleep && m_mapsShared == m_planShared)
    {
        RunPlan(shared, sharedInPlace);
        if (m_asleep != asleep)
            m_planReady = false;
        if (n > 0)
            m_clock->frames += n;
        m_wakesSeen = m_clock->wakes;
        return;
    }
    // The members' block, without MIDI input.
    CProcessBlock members = block;
    members.midiInput = nullptr;
    const bool record = planned && m_plan.capacity() >= static_cast<size_t>(count);
    m_plan.clear();
    m_planAsleep = asleep;
    m_planShared = m_mapsShared;
    for (int i = 0; i < count; ++i)
    {
        if (i < kSleepers && (asleep >> i & 1) != 0)
        {
            // The first member is passed over only in place.
            if (intact && (i != 0 || m_mapsShared))
            {
                // The whole run of members asleep from here on at once.
                const int next = std::min(i + std::countr_one(asleep >> i), count);
                if (i <= 1 && next > 1 && !m_mapsShared)
                    ShareLayout();
                i = next - 1;
                continue;
            }
            if (!intact && StillAsleep(i))
            {
                if (i == 1 && !m_mapsShared)
                    ShareLayout();
                continue;
            }
            m_asleep &= ~(uint64_t(1) << i);
        }
        const bool direct = VisitMember(members, shared, sharedInPlace, steady, i);
        if (record)
            m_plan.push_back(PlannedVisit(i, direct));
    }
    m_planReady = record && m_asleep == asleep;
    if (block.propertiesVariations)
        GetScratchVariations().ReleaseObjects();
    if (n > 0)
        m_clock->frames += n;
    m_wakesSeen = m_clock->wakes;
}

bool CFilterChain::SameEntries() const
{
    for (int k = 0; k < m_channelsCount; ++k)
        if (m_firstInputMap.GetEntry(k) != m_outputMap.GetEntry(k))
            return false;
    return true;
}

bool CFilterChain::ProcessSilence(const CProcessBlock& block)
{
    if (!block.outputs)
        return false;
    const int n = block.samplesCount;
    // Every member is visited: those asleep wake.
    WakeAll();
    PrepareScratch(n, false);
    const int nOut = m_layoutOutputs;
    if (m_channelsCount > 0)
    {
        // A silent block never reads the block's inputs through the maps.
        LayOut(m_outputMap, block.outputs, nOut, m_outputKey);
        ShareLayout();
        m_firstInputs = &m_inputMap;
    }

    if (block.propertiesVariations)
        MarkChanges(*block.propertiesVariations);
    const CProcessBlock members = PassMidiThrough(block);
    bool produced = false;
    int i = 0;
    for (; i < GetFiltersCount() && !produced; ++i)
    {
        if (!FilterAt(i))
            continue;
        CProcessBlock step = MemberBlock(members, i);
        const CRoute route = m_channelsCount > 0 ? RouteAt(i) : CRoute();
        if (m_channelsCount > 0)
        {
            m_outputMap.SetCount(route.outputs);
            step.outputs = &m_outputMap;
        }
        produced = GetFilterItem(i).ProcessSilence(step) || produced;
        if (i == 0 && m_channelsCount > 0)
        {
            m_outputMap.SetCount(m_channelsCount);
            for (int k = route.processed; k < m_outputMap.GetCount(); ++k)
                ClearAudioStream(m_outputMap.Get(k), n);
        }
    }
    if (m_channelsCount > 0)
        m_outputMap.SetCount(m_channelsCount);
    // The rest processes what the silent phase produced.
    for (; i < GetFiltersCount(); ++i)
        RunMember(members, i);
    if (block.propertiesVariations)
        GetScratchVariations().ReleaseObjects();
    if (n > 0)
        m_clock->frames += n;
    m_wakesSeen = m_clock->wakes;
    return produced;
}

} // namespace Morvo::Audio::DSP
