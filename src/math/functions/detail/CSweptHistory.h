#pragma once

#include "core/containers/Copiers.h"
#include "core/containers/TDynamicVector.h"
#include "core/serialization/StoredCounts.h"

namespace Morvo::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Morvo::Serialization

namespace Morvo::Math::detail
{

// The time axis shared by swept values and swept curves: a ring of slots
// whose count (the size) is a power of two, each with the time of its point
// in seconds, strictly increasing in writing order. The owner keeps one value
// or curve per slot beside it. The retained points are the `pointsCount`
// slots ending at `currentIndex`, going backwards.
class CSweptHistory
{
public:
    // Where a time lies in the history.
    struct CPlace
    {
        enum EKind
        {
            Default, // nothing retained there
            Latest,  // at or after the latest point: `first` is its slot
            Between, // from slot `first` (time ta) to slot `second` (time tb)
        };
        EKind kind = Default;
        int first = 0;
        int second = 0;
        double time = 0.0; // the target time
        double ta = 0.0;
        double tb = 0.0;
    };

    // Most slots a history takes, larger requests being cut to it: the most
    // that a stored history may hold, so that what is written reads back.
    static constexpr int kMaxSize = static_cast<int>(Serialization::kMaxStoredCount);

    // The size for at least `n` points: n itself when it is a power of two
    // of at least 2, otherwise 2 to the number of its significant bits (0
    // gives 1, 1 gives 2, 5 gives 8), at most kMaxSize.
    static int RoundSize(unsigned int n);

    // Gives the history RoundSize(n) slots, all times 0, and no point.
    // Returns the size.
    int SetSize(unsigned int n);
    // The form of a dropped history: no slots, currentIndex 0, no point.
    void Clear();

    // Takes a point at time t and returns its slot (overwriting the oldest
    // point when full), or -1 when the history has no slots or t is NaN or
    // not after the latest point; a refused point changes nothing.
    int Add(double t);

    // Where `x` seconds relative to the latest point lies (x >= 0 is the
    // latest point itself).
    CPlace Locate(double x) const;

    int GetSize() const { return m_times.GetCount(); }
    int GetCurrentIndex() const { return m_currentIndex; }
    int GetPointsCount() const { return m_pointsCount; }
    double GetTime(int slot) const { return m_times[slot]; }
    double GetDuration() const { return m_duration; }
    void SetDuration(double duration) { m_duration = duration; }
    // (pointsCount - 1) / (latest time - oldest retained time).
    double GetPointsPerSecond() const { return m_pointsPerSecond; }

    // Writes "times", "currentIndex", "mask", "pointsCount", "duration" and
    // "pointsPerSecond"; true when every write succeeded.
    bool Write(Serialization::IWriteDataStream& stream) const;
    // Reads what Write wrote; a missing value becomes 0 in a non-incremental
    // stream and stays in an incremental one. Missing times are emptied in a
    // non-incremental stream when `emptyMissingTimes`. True when every value
    // was read.
    bool Read(const Serialization::IReadDataStream& stream, bool emptyMissingTimes);
    // True when `valueCount` values, the times and the mask make a ring of at
    // least two slots.
    bool FitsRing(int valueCount) const;
    // Brings currentIndex into [-1, mask] and pointsCount into [0, size]
    // (0 before the first point). False when something had to change.
    bool ClampIndexes();

private:
    int Slot(int index) const { return index & m_mask; }

    Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_times;
    int m_currentIndex = -1;
    int m_mask = 0;
    int m_pointsCount = 0;
    double m_duration = 0.0;
    double m_pointsPerSecond = 0.0;
};

} // namespace Morvo::Math::detail
