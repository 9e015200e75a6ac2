#pragma once

#include <cstdint>

namespace Morvo::AppEngine
{

// The work the pre-processor may still do in one parse: start tags the
// template and REPEAT plays replay, bytes of attribute text they replay and
// that "$" substitution produces, and how deep replayed elements may nest
// (each level is a nested call). A downloaded skin of a few bytes can ask
// for exponential work (a template using itself twice, variables doubling
// each other); these bound it. Once tags or bytes are spent or replay is
// too deep, plays stop beginning elements but still close the ones they
// began, and substitution stops.
class CReplayBudget
{
public:
    static constexpr int64_t kPerParse = int64_t(1) << 17;
    static constexpr int64_t kBytesPerParse = int64_t(1) << 23;
    // What one replayed attribute costs beyond its text: copying it into a
    // map of its own.
    static constexpr int64_t kBytesPerAttribute = 64;
    // The longest value "$" substitution may make.
    static constexpr int64_t kLongestValue = int64_t(1) << 20;
    static constexpr int kMaxNesting = 2048;

    explicit CReplayBudget(int64_t limit = kPerParse, int64_t bytes = kBytesPerParse)
        : m_limit(limit), m_remaining(limit), m_bytesLimit(bytes), m_bytesRemaining(bytes)
    {
    }

    // Takes one start tag; false (and exhausted from then on) when none is
    // left, or no bytes are.
    bool Take()
    {
        if (m_remaining <= 0 || m_outOfBytes || m_longValue)
        {
            m_exhausted = true;
            return false;
        }
        --m_remaining;
        return true;
    }
    // Takes `count` tags at once, or nothing (and exhausted) when fewer are
    // left.
    bool TakeAll(int64_t count)
    {
        if (count > m_remaining)
        {
            m_exhausted = true;
            return false;
        }
        m_remaining -= count;
        return true;
    }
    // Takes `count` bytes of produced text, or nothing (and exhausted, out
    // of bytes) when fewer are left.
    bool TakeBytes(int64_t count)
    {
        if (count > m_bytesRemaining)
        {
            m_exhausted = true;
            m_outOfBytes = true;
            return false;
        }
        m_bytesRemaining -= count;
        return true;
    }
    // Substitution would make a value longer than kLongestValue: exhausted
    // from then on.
    void RefuseLongValue()
    {
        m_exhausted = true;
        m_longValue = true;
    }
    // One more replayed element open; false (and too deep from then on)
    // beyond the nesting limit. Every Enter is followed by a Leave.
    bool Enter()
    {
        if (++m_nesting <= kMaxNesting)
            return true;
        m_tooDeep = true;
        return false;
    }
    void Leave() { --m_nesting; }

    int64_t GetRemaining() const { return m_remaining; }
    bool IsExhausted() const { return m_exhausted; }
    bool IsOutOfBytes() const { return m_outOfBytes; }
    bool HasRefusedLongValue() const { return m_longValue; }
    bool IsTooDeep() const { return m_tooDeep; }
    void Reset()
    {
        m_remaining = m_limit;
        m_bytesRemaining = m_bytesLimit;
        m_exhausted = false;
        m_outOfBytes = false;
        m_longValue = false;
        m_nesting = 0;
        m_tooDeep = false;
    }

private:
    int64_t m_limit;
    int64_t m_remaining;
    int64_t m_bytesLimit;
    int64_t m_bytesRemaining;
    bool m_exhausted = false;
    bool m_outOfBytes = false;
    bool m_longValue = false;
    int m_nesting = 0;
    bool m_tooDeep = false;
};

} // namespace Morvo::AppEngine
