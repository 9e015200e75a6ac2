#pragma once

#include <rtaskit/RTKABI.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace VandrelHost
{

// The touches, sets and releases the plug-in sent during a render, kept as
// read and written at the end as CSV: "seq,sample,thread,kind,control,
// name,L,text", one row per event.
class CAutomationLog
{
public:
    using NameOf = std::function<std::string(int32_t control)>;
    using TextOf = std::function<std::string(int32_t control, int32_t value)>;

    // Room for this many events before Append has to grow.
    void Reserve(size_t events) { m_events.reserve(events); }
    void Append(const RTKControlEvent* events, int count);
    const std::vector<RTKControlEvent>& Events() const { return m_events; }

    // Names and value texts come from the instance, asked on the caller's
    // thread.
    void WriteCsv(std::ostream& out, const NameOf& name, const TextOf& text) const;
    // The CSV into a file written beside `path` and moved there when
    // complete; false with a one-line reason.
    bool Save(const std::string& path, const NameOf& name, const TextOf& text, std::string& error) const;

private:
    std::vector<RTKControlEvent> m_events;
};

} // namespace VandrelHost
