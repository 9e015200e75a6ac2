#pragma once

#include <cstdint>

namespace Morvo::AppEngine
{

// The number of start tags the template and REPEAT plays of one parse may
// still replay, and how deep replayed elements may nest (each level is a
// nested call). Once spent or too deep, plays stop beginning elements but
// still close the ones they began.
class CReplayBudget
{
public:
    static constexpr int64_t kPerParse = int64_t(1) << 20;
    static constexpr int kMaxNesting = 2048;

    explicit CReplayBudget(int64_t limit = kPerParse) : m_limit(limit), m_remaining(limit) {}

    // Takes one start tag; false (and exhausted from then on) when none is
    // left.
    bool Take()
    {
        if (m_remaining <= 0)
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
    bool IsTooDeep() const { return m_tooDeep; }
    void Reset()
    {
        m_remaining = m_limit;
        m_exhausted = false;
        m_nesting = 0;
        m_tooDeep = false;
    }

private:
    int64_t m_limit;
    int64_t m_remaining;
    bool m_exhausted = false;
    int m_nesting = 0;
    bool m_tooDeep = false;
};

} // namespace Morvo::AppEngine
