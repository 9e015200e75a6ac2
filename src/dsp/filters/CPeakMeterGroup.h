#pragma once

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Morvo::Audio::DSP::Filters
{

class CPeakMeter;
struct CPeakState;
struct CEnvelopeState;
namespace PeakMeterLanes
{
struct CPassState;
}

// Meters several peak meters side by side. A meter that joined copies its
// input magnitudes here when it processes and is metered at the next Run.
// Each channel's level waits on its own previous sample, so one meter keeps
// the core idle for most of each step; eight channels at once overlap.
// Meters along a chain often see equal magnitudes (the blocks between them
// bypassed): such blocks are kept once, and channels that also start alike
// are metered once and share the result. Results are those of metering
// every block at once: a meter also runs the group before anything reads or
// changes its levels.
class CPeakMeterGroup
{
public:
    // Channels metered in one pass.
    static constexpr int kLanesPerPass = 8;

    CPeakMeterGroup();
    ~CPeakMeterGroup();
    CPeakMeterGroup(const CPeakMeterGroup&) = delete;
    CPeakMeterGroup& operator=(const CPeakMeterGroup&) = delete;

    // The meter's channels take the next lanes; its channel count must not
    // change afterwards. Not while processing.
    void Join(CPeakMeter& meter);
    // Room for blocks of up to `frames` frames (none where the processor
    // has no wide vector registers); runs what is pending first. Allocates:
    // not while processing.
    void Prepare(int frames);
    // Meters every copied block in the order of the samples and forgets
    // them. Allocates nothing.
    void Run();
    // The end of a block: Run, or where the block's lanes share as the last
    // ones did and room remains, keeps it for a later Run. Meters run the
    // group before their levels are read or changed. Allocates nothing.
    void EndBlock();

    int GetCapacity() const { return m_capacity; }
    // 20 log10 `level`, kept for the next meter that asks: meters of equal
    // blocks publish equal levels. Allocates nothing.
    double Decibels(double level)
    {
        const uint64_t bits = std::bit_cast<uint64_t>(level);
        CDecibels& kept = m_decibels[(bits * 0x9E3779B97F4A7C15u) >> (64 - kDecibelsBits)];
        if (kept.bits != bits)
        {
            kept.bits = bits;
            kept.value = 20.0 * std::log10(level);
        }
        return kept.value;
    }

private:
    friend class CPeakMeter;

    struct CLane
    {
        CPeakMeter* meter = nullptr;
        int channel = 0;
        // Copied frames waiting; 0 for none.
        int frames = 0;
        // The column holding them.
        int column = 0;
        // The channel's states: a meter's channel count and so its states
        // stay put once it joined.
        CPeakState* peak = nullptr;
        CEnvelopeState* hold = nullptr;
        // Lanes of equal detector settings share the number; kept until a
        // meter's settings change.
        int settings = 0;
        // The block it was stored in last: its frames count only while that
        // is the group's m_block.
        uint64_t block = 0;
    };

    // Magnitudes of one block, shared by the lanes whose blocks are equal.
    struct CColumn
    {
        int frames = 0;
        // The column first stored with these magnitudes.
        int origin = 0;
        // The lane metered here for all lanes of this column; -1 for none
        // yet.
        int leader = -1;
    };

    // |data| of `frames` frames for `lane`, frames <= capacity: kept once
    // for all lanes with equal magnitudes.
    void Store(int lane, const float* data, std::ptrdiff_t stride, int frames);
    // Two channels of unit stride and equal length for `lane` and the lane
    // after it. Inlined into the meters: along a chain the pair stored last
    // is the likeliest match, and where it matches, so would the search.
    void StorePair(int lane, const float* first, const float* second, int frames)
    {
        CLane& a = m_lanes[static_cast<size_t>(lane)];
        CLane& b = m_lanes[static_cast<size_t>(lane) + 1];
        a.frames = frames;
        b.frames = frames;
        a.block = m_block;
        b.block = m_block;
        const int* kept = m_keptStored.data() + lane;
        if (m_lastPairFrames == frames &&
            m_samePair(m_lastPairRow, first, m_lastPairRow + m_capacity, second, frames))
        {
            const int column = m_lastPair;
            a.column = column;
            b.column = column + 1;
            m_storedLanes += 2;
            m_storeMisses += (kept[0] != column ? 1 : 0) + (kept[1] != column + 1 ? 1 : 0);
            return;
        }
        PlacePair(a, b, first, second, frames);
        NoteStored(lane, a.column);
        NoteStored(lane + 1, b.column);
    }
    // StorePair where the pair stored last differs.
    void PlacePair(CLane& a, CLane& b, const float* first, const float* second, int frames);
    // Counts the lanes stored as at the last Run.
    void NoteStored(int lane, int column)
    {
        ++m_storedLanes;
        m_storeMisses += m_keptStored[static_cast<size_t>(lane)] != column ? 1 : 0;
    }
    // A new column with |data|.
    int AddColumn(const float* data, std::ptrdiff_t stride, int frames);
    // A column stored this block whose magnitudes are |data|; -1 for none.
    int FindColumn(const float* data, std::ptrdiff_t stride, int frames) const;
    // Frames count from the first waiting block.
    double Magnitude(int column, int frame) const
    {
        return static_cast<double>(m_magnitudes[Offset(column / kLanesPerPass, frame) + column % kLanesPerPass]);
    }
    // This block's magnitudes, after the waiting blocks'.
    float* ColumnData(int column)
    {
        return m_magnitudes.data() + Offset(column / kLanesPerPass, m_batched) + column % kLanesPerPass;
    }
    size_t Offset(int pass, int frame) const
    {
        return (static_cast<size_t>(pass) * static_cast<size_t>(m_room) + static_cast<size_t>(frame)) *
               kLanesPerPass;
    }
    // The samples a column was stored from, in a row: blocks are compared
    // here, where they lie next to each other.
    float* SampleData(int column)
    {
        return m_samples.data() + static_cast<size_t>(column) * static_cast<size_t>(m_capacity);
    }
    const float* SampleData(int column) const
    {
        return m_samples.data() + static_cast<size_t>(column) * static_cast<size_t>(m_capacity);
    }
    // Whether `column` holds the magnitudes of `data`, bit for bit.
    bool ColumnEquals(int column, const float* data, std::ptrdiff_t stride, int frames) const;
    // Keeps `data` in a row for later comparisons.
    void KeepRow(int column, const float* data, std::ptrdiff_t stride, int frames);
    // Whether two lanes' detectors have equal settings and states, so that
    // equal magnitudes take them to equal states.
    bool StartEqual(const CLane& a, const CLane& b) const;
    // Numbers the lanes by their meters' detector settings.
    void NumberSettings();
    // Gives every waiting lane a column of its own magnitudes whose leader
    // starts as it does; copies a column where lanes part.
    void AssignLeaders();
    // The last Run's leaders and copies for this block's magnitudes, where
    // the lanes were stored as then with nothing changed in between: lanes
    // that shared a column then got equal states from it.
    void ReuseShares();
    // The kept copies of columns, made for this block's magnitudes.
    void CopyKeptColumns();
    // Remembers this Run's shares; `stored` columns were stored.
    void KeepShares(int stored);
    // Whether the block's lanes were stored as the waiting blocks', all of
    // one length, so that it can join them.
    bool ExtendsBatch() const;
    // Forgets this block's columns and stores.
    void EndStores();
    // The frames `lane` holds of this block.
    int StoredFrames(const CLane& lane) const { return lane.block == m_block ? lane.frames : 0; }
    // The columns' passes, on the rows from frame `from` on.
    void Meter(int from);
    // The waiting blocks with the shares they were stored with; this
    // block's stores stay.
    void MeterBatch();
    // Up to two passes of columns side by side, on the rows from frame
    // `from` on.
    void RunPasses(int firstPass, int count, int from);

    std::vector<CLane> m_lanes;
    std::vector<CPeakMeter*> m_meters;
    // One for each lane at most; the first m_columnsCount are in use.
    std::vector<CColumn> m_columns;
    int m_columnsCount = 0;
    // Frames a pass holds: small blocks wait until about this many.
    static constexpr int kBatchFrames = 1024;
    // A lane's or the columns' stores of this block, aside while the
    // waiting blocks are metered.
    struct CHeldLane
    {
        int frames = 0;
        int column = 0;
    };
    std::vector<CHeldLane> m_heldLanes;
    std::vector<CColumn> m_heldColumns;
    // Frames of the blocks waiting, stored as the kept shares say.
    int m_batched = 0;
    int m_room = 0;
    // Per pass, per frame, the columns' magnitudes next to each other.
    // Floats: their magnitudes widen exactly, and the rows of a block stay
    // in the first-level cache.
    std::vector<float> m_magnitudes;
    // Per lane, room for the samples of one column in a row.
    std::vector<float> m_samples;
    int m_capacity = 0;
    // The first column of the pair stored or found last this block; -1 for
    // none. Along a chain the next meter's pair most often equals it.
    int m_lastPair = -1;
    // Its frames (0 for none) and first row of samples.
    int m_lastPairFrames = 0;
    const float* m_lastPairRow = nullptr;
    // Notes `column` and the one after it as the pair stored last.
    void SetLastPair(int column, int frames)
    {
        m_lastPair = column;
        m_lastPairFrames = frames;
        m_lastPairRow = SampleData(column);
    }
    // Set where a meter's detector settings change: lanes are numbered anew
    // at the next Run.
    bool m_settingsChanged = true;
    // A lane metered in a copy of the column it was stored in.
    struct CMove
    {
        int lane = 0;
        int column = 0;
    };
    // The last Run's shares, valid while m_sharesKept: per lane the column
    // stored (-1 for none), the lanes moved to copies and the columns with
    // their leaders.
    std::vector<int> m_keptStored;
    std::vector<CMove> m_keptMoves;
    std::vector<CColumn> m_keptColumns;
    int m_keptMovesCount = 0;
    int m_keptLanes = 0;
    int m_keptStoredCount = 0;
    int m_keptColumnsCount = 0;
    // Lanes stored since the last Run, and those not stored as at the last
    // Run.
    int m_storedLanes = 0;
    int m_storeMisses = 0;
    // Cleared where lane states or settings change outside Run.
    bool m_sharesKept = false;
    // Per pass its lanes' detectors, kept from one Run to the next, and per
    // column the settings number its lane holds (-1 for none): settings are
    // loaded only where they change.
    std::unique_ptr<PeakMeterLanes::CPassState[]> m_passStates;
    std::vector<int> m_loadedSettings;
    // Some meter left a block here since the last Run.
    bool m_pending = false;
    // Decibels' levels by their bits; each entry starts as 0's.
    static constexpr int kDecibelsBits = 4;
    struct CDecibels
    {
        uint64_t bits = 0;
        double value = -HUGE_VAL;
    };
    CDecibels m_decibels[1 << kDecibelsBits];
    // Counts the blocks stored: a lane or meter that stored notes it, so that
    // the end of a block forgets their stores by counting on.
    uint64_t m_block = 1;
    // Whether |a0| equals |b0| and |a1| equals |b1| over `frames` frames of
    // unit stride: the widest version the processor has, chosen once.
    bool (*m_samePair)(const float* a0, const float* b0, const float* a1, const float* b1, int frames) = nullptr;
    // Whether |a| equals |b| over `frames` frames of unit stride, likewise.
    bool (*m_sameRow)(const float* a, const float* b, int frames) = nullptr;
    // A new pair's magnitudes into a column and the next, its samples into
    // two rows, in one pass; whether the two have equal magnitudes.
    bool (*m_storePair)(float* column, float* firstRow, float* secondRow, const float* first,
                        const float* second, int frames) = nullptr;
};

} // namespace Morvo::Audio::DSP::Filters
