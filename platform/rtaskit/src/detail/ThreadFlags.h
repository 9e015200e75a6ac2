#pragma once

namespace RTASKit::detail
{

// Raised by the C interface's setControlValue: the host's own writes are
// never echoed back to it as events.
inline thread_local bool t_fromHostEntry = false;
// Raised around render; it tags the events queued there.
inline thread_local bool t_onRenderThread = false;

// Raises a flag for one scope and restores what it was.
class CScopedFlag
{
public:
    explicit CScopedFlag(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~CScopedFlag() { m_flag = m_previous; }
    CScopedFlag(const CScopedFlag&) = delete;
    CScopedFlag& operator=(const CScopedFlag&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

} // namespace RTASKit::detail
