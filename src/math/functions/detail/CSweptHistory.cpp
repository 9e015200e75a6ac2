/*
 * Keeps the latest strictly increasing times in a ring and finds the pair of points around a time
 * given relative to the newest one. SetSize prepares the ring, Add fills it and returns the slot
 * used, and Locate searches the m_pointsCount points that end at m_currentIndex. Read restores the
 * fields as stored; FitsRing and ClampIndexes are the separate checks on them.
 */
#include "math/functions/detail/CSweptHistory.h"

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/TVectorSerializer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace Morvo::Math::detail
{

namespace
{
using Times = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

// Unlike ReadStoredValue, a missing name gives false even in an incremental stream, although the
// value stays there.
bool ReadOrReset(const Serialization::IReadDataStream& stream, const char* name, int& value)
{
    if (stream.ReadInt(name, value))
        return true;
    if (!stream.IsIncremental())
        value = 0;
    return false;
}

bool ReadOrReset(const Serialization::IReadDataStream& stream, const char* name, double& value)
{
    if (stream.ReadDouble(name, value))
        return true;
    if (!stream.IsIncremental())
        value = 0.0;
    return false;
}
} // namespace

int CSweptHistory::RoundSize(unsigned int n)
{
    if (n >= static_cast<unsigned int>(kMaxSize))
        return kMaxSize;
    if (n >= 2 && std::has_single_bit(n))
        return static_cast<int>(n);
    // Rounds up to a power of two: 5 has bit width 3 and gives 8, and 1 gives 2.
    return 1 << std::bit_width(n);
}

int CSweptHistory::SetSize(unsigned int n)
{
    const int size = RoundSize(n);
    m_times.SetCount(0, false);
    m_times.SetCount(size, false);
    std::fill(m_times.begin(), m_times.end(), 0.0);
    m_mask = size - 1;
    m_currentIndex = -1;
    m_pointsCount = 0;
    return size;
}

void CSweptHistory::Clear()
{
    m_times.SetCount(0, true);
    m_mask = 0;
    m_currentIndex = 0;
    m_pointsCount = 0;
}

int CSweptHistory::Add(double t)
{
    // A NaN time would stop every later point and spoil every lookup.
    if (m_times.GetCount() == 0 || std::isnan(t))
        return -1;
    if (m_currentIndex != -1 && !(t > m_times[m_currentIndex]))
        return -1;
    const int size = m_mask + 1;
    m_pointsCount = std::min(m_pointsCount + 1, size);
    m_currentIndex = Slot(m_currentIndex + 1);
    m_times[m_currentIndex] = t;
    if (m_pointsCount > 1)
    {
        // In a ring of 4 given times 1 to 5, the fifth point overwrites slot 0, the oldest one
        // left is time 2 in slot 1, and the rate is 3 / (5 - 2) = 1.
        const double oldest = m_times[Slot(m_currentIndex - m_pointsCount + 1)];
        m_pointsPerSecond = static_cast<double>(static_cast<float>(m_pointsCount - 1)) / (t - oldest);
    }
    return m_currentIndex;
}

CSweptHistory::CPlace CSweptHistory::Locate(double x) const
{
    CPlace place;
    const int n = m_pointsCount;
    const int c = m_currentIndex;
    if (n == 0)
        return place;
    if (x >= 0.0)
    {
        place.kind = CPlace::Latest;
        place.first = c;
        return place;
    }
    if (n == 1)
        return place;

    const double target = m_times[c] + x;
    // The rate estimate only picks where the search starts; a start at or
    // before the latest point keeps it inside the retained points whatever
    // the estimate (NaN included) is.
    const double estimate = m_pointsPerSecond * x + 0.5;
    // The comparison comes before the cast, since converting a NaN or a value far below the int
    // range is undefined; such estimates start at the oldest point.
    const int step = estimate > -n ? static_cast<int>(std::min(estimate, 0.0)) : -n;
    int i = std::max(c + step, c - n + 1);
    while (i < c - 1 && target > m_times[Slot(i)])
        ++i;
    // Steps back to the last point at or before the target. With times 1 to 4 in slots 0 to 3, a
    // rate of 1 and x = -1.5, the target is 2.5 and the search goes from slot 2 to slot 1, giving
    // the pair 2 and 3.
    while (i > c - n && m_times[Slot(i)] > target)
        --i;
    if (i == c - n)
        return place;

    place.kind = CPlace::Between;
    place.first = Slot(i);
    place.second = Slot(i + 1);
    place.time = target;
    place.ta = m_times[place.first];
    place.tb = m_times[place.second];
    return place;
}

bool CSweptHistory::Write(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteObject("times", Serialization::TVectorSerializer<Times>(&m_times, "time"));
    // Each call stands before "&& ok" so that the remaining fields are still written after a
    // failure.
    ok = stream.WriteInt("currentIndex", m_currentIndex) && ok;
    ok = stream.WriteInt("mask", m_mask) && ok;
    ok = stream.WriteInt("pointsCount", m_pointsCount) && ok;
    ok = stream.WriteDouble("duration", m_duration) && ok;
    return stream.WriteDouble("pointsPerSecond", m_pointsPerSecond) && ok;
}

bool CSweptHistory::Read(const Serialization::IReadDataStream& stream, bool emptyMissingTimes)
{
    Serialization::TDynamicVectorDeSerializer<Times> times(&m_times, "time");
    bool ok = stream.ReadObject("times", times);
    if (!ok && emptyMissingTimes && !stream.IsIncremental())
        m_times.SetCount(0, true);
    ok = ReadOrReset(stream, "currentIndex", m_currentIndex) && ok;
    ok = ReadOrReset(stream, "mask", m_mask) && ok;
    ok = ReadOrReset(stream, "pointsCount", m_pointsCount) && ok;
    ok = ReadOrReset(stream, "duration", m_duration) && ok;
    return ReadOrReset(stream, "pointsPerSecond", m_pointsPerSecond) && ok;
}

bool CSweptHistory::FitsRing(int valueCount) const
{
    // Widened first, because adding 1 to a stored mask of the largest int would overflow. A mask
    // of 7 needs 8 times and 8 values.
    const int64_t size = int64_t(m_mask) + 1;
    return valueCount == m_times.GetCount() && int64_t(valueCount) == size && size >= 2 &&
           std::has_single_bit(static_cast<uint64_t>(size));
}

bool CSweptHistory::ClampIndexes()
{
    const int size = m_times.GetCount();
    // The max keeps the upper bound from falling below -1, which std::clamp does not allow.
    const int currentIndex = std::clamp(m_currentIndex, -1, std::max(m_mask, 0));
    int pointsCount = std::clamp(m_pointsCount, 0, size);
    if (currentIndex == -1)
        pointsCount = 0;
    // False reports a correction: with 8 slots and mask 7, index 9 and count 12 become 7 and 8.
    const bool unchanged = currentIndex == m_currentIndex && pointsCount == m_pointsCount;
    m_currentIndex = currentIndex;
    m_pointsCount = pointsCount;
    return unchanged;
}

} // namespace Morvo::Math::detail
