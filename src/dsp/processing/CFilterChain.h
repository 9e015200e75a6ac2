#pragma once

#include "dsp/processing/CAggregateFilter.h"
#include "dsp/streams/AudioStreamFacts.h"
#include "dsp/streams/CAudioStreamsMap.h"
#include "dsp/streams/CDynamicAudioStream.h"
#include "dsp/streams/CEmptyStreams.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace Morvo::Audio::DSP
{

class CBaseCoreDSPFilter;
struct CSleepClock;

// An aggregate that runs its sub-filters one after another, in place: the
// first reads the block's inputs and writes its outputs, each later one
// reads and writes the outputs. Channels beyond the chain's own (a side
// chain carried through, a wider sub-filter) live in scratch streams; two
// stream maps show each sub-filter exactly the streams of its current
// configuration. Channels a sub-filter does not write are passed through.
//
// MIDI input passes through to the block's target once, whatever members
// are switched off; the members hear none, and what they send goes out too.
//
// Initialize sizes the maps and scratch streams and must precede
// processing, also for a copy. It also takes each sub-filter's channel
// counts, which hold until the next Initialize. Blocks within the maximum
// block size allocate nothing.
class CFilterChain : public CAggregateFilter
{
public:
    explicit CFilterChain(int maxFilters);
    // The copy has empty scratch streams until its Initialize.
    CFilterChain(const CFilterChain& other);

    // How many leading output channels sub-filter i writes itself; every
    // channel from there on is passed through from its inputs. Asked at
    // Initialize.
    virtual int GetProcessedChannelsCount(int index) const;

    IFilter* Clone() const override { return new CFilterChain(*this); }
    void Initialize(double sampleRate, const CProcessSettings& settings) override;
    // -1 as soon as one sub-filter's tail is endless.
    int GetTailLength() const override;
    // Switched-off sub-filters count too: their managers delay the dry
    // signal by the same latency.
    int GetLatency() const override;
    int GetLatencyLimit() const override;
    // These three wake every member asleep: what they change, a sleeper's
    // next block must see.
    void UpdateProperties(const IConstFilterProperties& properties) override;
    void Reset() override;
    void SetBypass(bool bypassed) override;
    void Process(const CProcessBlock& block) override;
    // True when any sub-filter produced output.
    bool ProcessSilence(const CProcessBlock& block) override;

    int GetChannelsCount() const { return m_channelsCount; }
    int GetScratchStreamsCount() const { return m_scratch.GetCount(); }
    const IAudioStream& GetScratchStream(int index) const { return m_scratch.Get(index); }

private:
    using StreamMap = CAudioStreamsMap;

    // What a sub-filter sees of the maps, fixed by the configurations, and
    // what runs it: its bypass manager when it has one.
    struct CRoute
    {
        IFilter* filter = nullptr;
        CFilterBypassManager* manager = nullptr;
        // The filter when it may pass a block over in place (PassInPlace).
        CBaseCoreDSPFilter* core = nullptr;
        int inputs = 0;
        int outputs = 0;
        int processed = 0;
        // False when the latency limit at Initialize holds it at zero.
        bool latencyMayChange = true;
    };

    CRoute ComputeRoute(int index) const;
    // Sub-filters added after Initialize are asked each time.
    CRoute RouteAt(int index) const
    {
        return index < static_cast<int>(m_routes.size()) ? m_routes[static_cast<size_t>(index)]
                                                         : ComputeRoute(index);
    }
    // CFilterItem::Process without going through the record; `inPlace` when
    // the block's inputs are its outputs, channel for channel.
    static void RunRoute(const CRoute& route, const CProcessBlock& block, bool inPlace)
    {
        if (route.manager && inPlace)
            route.manager->ProcessInPlace(block);
        else if (route.manager)
            route.manager->Process(block);
        else
            route.filter->Process(block);
    }
    // Sizes the scratch streams and clears them, but for those the first
    // sub-filter's pass-through fills when `forProcess`.
    void PrepareScratch(int n, bool forProcess)
    {
        n = n > 0 ? n : 0;
        // Block after block of one size, with every scratch stream filled by
        // the first member's pass-through, there is nothing to size or clear.
        if (!forProcess || n != m_scratchFrames || !m_scratchAllFilled)
            ClearScratch(n, forProcess);
        m_spare.SetFramesCount(n);
        m_spare.Get(0).SetSilent(true);
    }
    void ClearScratch(int n, bool forProcess);
    // Channels [from, to) of the output map: scratch streams no sub-filter
    // sees before the first one's pass-through copies into them.
    void FindFirstFilledScratch();
    // Entries below `count` refer to `streams`, the others to the scratch.
    void SetLayout(StreamMap& map, Containers::IVector<IAudioStream>* streams, int count);
    // What SetLayout last put in a map that nothing else wrote since: the
    // vector, the count and how many entries came from the vector.
    struct CLayoutKey
    {
        const void* streams = nullptr;
        int count = -1;
        int available = -1;
        // For a vector of views, its first one.
        const CAudioStream* views = nullptr;
    };
    // SetLayout, unless the map holds its entries already: block after
    // block the same vector names the same streams. Inlined: every chain
    // asks it every block.
    [[gnu::always_inline]] void LayOut(StreamMap& map, Containers::IVector<IAudioStream>* streams, int count,
                                       CLayoutKey& key)
    {
        map.SetReservedCount(m_channelsCount);
        if (streams && key.streams == streams && key.count == count)
        {
            const CStreamsReader reader(*streams);
            const int available = std::min(count, reader.GetCount());
            bool same = available == key.available;
            // A vector of views names the streams of one array: the same
            // array, the same streams. A map's entries are compared as they
            // lie.
            if (same && reader.GetViews())
                same = available <= 0 || &reader.GetViews()->GetStream(0) == key.views;
            else if (same && reader.GetMap())
            {
                // A few entries: a loop, not a call to compare memory.
                IAudioStream* const* mine = map.GetEntries();
                IAudioStream* const* theirs = reader.GetMap()->GetEntries();
                for (int k = 0; k < available && same; ++k)
                    same = mine[k] == theirs[k];
            }
            else
                for (int k = 0; k < available && same; ++k)
                    same = map.GetEntry(k) == &reader.Get(k);
            if (same)
                return;
        }
        LayOutAgain(map, streams, count, key);
    }
    void LayOutAgain(StreamMap& map, Containers::IVector<IAudioStream>* streams, int count, CLayoutKey& key);
    // The input map takes the output map's entries: from then on every
    // sub-filter works in place.
    void ShareLayout();
    // The first member's input map names the same stream as the output map
    // for every channel.
    bool SameEntries() const;
    // The block for sub-filter i: the changes it takes, if any, as its own.
    CProcessBlock MemberBlock(const CProcessBlock& block, int index);
    void TakeMemberChanges(CProcessBlock& step, const CProcessBlock& block, int index);
    // `block` is the members' block, without MIDI input.
    void RunMember(const CProcessBlock& block, int index);
    // RunMember for a block without changes once both maps name the same
    // streams: `shared` is the members' block on the maps, `sharedInPlace`
    // the same on the output map alone.
    // True when it handed the member its block directly (no manager, or one
    // that runs the filter alone).
    bool RunSharedMember(const CProcessBlock& shared, const CProcessBlock& sharedInPlace, int index);
    // A member not asleep, as the loop of Process visits it; what
    // RunSharedMember answers, false for any other visit.
    bool VisitMember(const CProcessBlock& members, const CProcessBlock& shared,
                     const CProcessBlock& sharedInPlace, bool steady, int index);
    struct CVisit;
    CVisit PlannedVisit(int index, bool direct) const;
    // The visits of the plan, in order.
    void RunPlan(const CProcessBlock& shared, const CProcessBlock& sharedInPlace);
    // What a member in place at rest needs instead of its block, done: true
    // when it was passed over (and perhaps put to sleep).
    bool PassAtRest(const CRoute& route, const CProcessBlock& block, int index);
    // Whether member i, put to sleep by an earlier block of this size, may
    // be passed over in this one: nothing has reached it or its manager
    // since.
    bool StillAsleep(int index) const;
    // Whether member i may sleep after this block: the block is of the size
    // the sleepers keep to.
    bool MaySleep(const CProcessBlock& block, int index) const;
    // Members asleep are awake for the blocks to come.
    void WakeAll()
    {
        m_asleep = 0;
        m_passing = 0;
        m_sleepFrames = -1;
        m_planReady = false;
    }

    DynamicAudioStreams m_scratch;
    StreamMap m_inputMap;
    StreamMap m_outputMap;
    // The block's inputs, for the first member of a block out of place; the
    // input map then keeps the output map's entries for the others.
    StreamMap m_firstInputMap;
    // The first member's inputs in this block, one of the two maps.
    StreamMap* m_firstInputs = &m_inputMap;
    CLayoutKey m_firstInputKey;
    CLayoutKey m_outputKey;
    // The input map names the output map's streams, as ShareLayout left it.
    bool m_inputMirrorsOutput = false;
    int m_channelsCount = 0;
    int m_firstFilledFrom = 0;
    int m_firstFilledTo = 0;
    // Every scratch stream is among those: a block need not clear any.
    bool m_scratchAllFilled = false;
    // The frames of every scratch stream since the last PrepareScratch; -1
    // when unknown.
    int m_scratchFrames = -1;
    // Both maps name the same streams (within a block).
    bool m_mapsShared = false;
    // The chain's own configuration counts and the sub-filters' routes, as
    // of Initialize.
    int m_layoutInputs = 0;
    int m_layoutOutputs = 0;
    std::vector<CRoute> m_routes;
    // The routes whose latency may change, the only ones GetLatency asks.
    std::vector<int> m_latencyRoutes;
    // Stands for streams a short block list lacks: reads silence, writes
    // land on one discarded value.
    CEmptyStreams m_spare{1, 0};
    // Frames run so far, after each block: the clock of the members asleep
    // (see CBaseCoreDSPFilter::Sleep). Shared, as a member may outlive the
    // chain.
    std::shared_ptr<CSleepClock> m_clock = std::make_shared<CSleepClock>();
    // The clock's wakes when the last block ended: while it stays so, no
    // member asleep was woken, and none need be asked.
    uint64_t m_wakesSeen = 0;
    // Members asleep, a bit for each of the first 64, and the block size
    // they fell asleep at; a block of another size or with changes wakes
    // them all.
    static constexpr int kSleepers = 64;
    uint64_t m_asleep = 0;
    // Those of them asleep in pass-through (SleepPassing) rather than idle.
    uint64_t m_passing = 0;
    int m_sleepFrames = -1;
    // The members the last steady block visited, in order, and whether each
    // got its block directly: the next steady block with the same members
    // asleep and the maps laid out alike visits just these. Room for every
    // route is made at Initialize.
    struct CVisit
    {
        int index = 0;
        bool direct = false;
        // For a direct visit: what it hands the block to, the member to ask
        // whether it passes in place (when in place) and the manager's
        // changes counted so far.
        bool sameCounts = false;
        int inputs = 0;
        int outputs = 0;
        IFilter* filter = nullptr;
        CFilterBypassManager* manager = nullptr;
        CBaseCoreDSPFilter* passing = nullptr;
        uint32_t changes = 0;
    };
    std::vector<CVisit> m_plan;
    bool m_planReady = false;
    uint64_t m_planAsleep = 0;
    bool m_planShared = false;
};

} // namespace Morvo::Audio::DSP
