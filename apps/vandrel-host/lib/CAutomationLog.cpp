/*
 * Collects control events in memory and writes them out as CSV. Append only copies events, while
 * names and value texts are looked up through the caller's functions when the rows are written.
 * Save runs WriteCsv into a ".part" file and renames it over the target once it is complete.
 */
#include "CAutomationLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <locale>

namespace VandrelHost
{

namespace
{
// Null for an unknown kind; WriteCsv then prints the number instead, so the row is not lost.
const char* KindName(uint32_t kind)
{
    switch (kind)
    {
    case RTK_EV_TOUCH:
        return "touch";
    case RTK_EV_SET:
        return "set";
    case RTK_EV_RELEASE:
        return "release";
    case RTK_EV_LATENCY:
        return "latency";
    default:
        return nullptr;
    }
}

// Quoted when it holds a separator, a quote or a line break; names and
// texts come from the plug-in and may hold anything.
std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
    {
        // Quotes inside a quoted field are doubled: A "B" becomes "A ""B""".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}
} // namespace

// A null pointer or a count of zero or less adds nothing.
void CAutomationLog::Append(const RTKControlEvent* events, int count)
{
    if (events && count > 0)
        m_events.insert(m_events.end(), events, events + count);
}

void CAutomationLog::WriteCsv(std::ostream& out, const NameOf& name, const TextOf& text) const
{
    // The classic locale keeps numbers free of group separators.
    const std::locale previous = out.imbue(std::locale::classic());
    out << "seq,sample,thread,kind,control,name,L,text\n";
    for (const RTKControlEvent& event : m_events)
    {
        const char* kind = KindName(event.kind);
        // A latency change names no control: its value is in samples.
        const bool latency = event.kind == RTK_EV_LATENCY;
        out << event.seq << ',' << event.sample << ','
            << ((event.flags & RTK_EVF_RENDER_THREAD) != 0 ? "audio" : "main") << ','
            << (kind ? std::string(kind) : std::to_string(event.kind)) << ',' << event.control << ','
            << CsvField(name && !latency ? name(event.control) : std::string()) << ',' << event.value << ','
            << CsvField(latency ? std::to_string(event.value) + " samples"
                                : text ? text(event.control, event.value) : std::string())
            << '\n';
    }
    // The stream belongs to the caller, so its own locale is put back.
    out.imbue(previous);
}

bool CAutomationLog::Save(const std::string& path, const NameOf& name, const TextOf& text,
                          std::string& error) const
{
    // Kept in the target's folder, so the rename below does not cross file systems.
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (file)
        {
            WriteCsv(file, name, text);
            // Closing flushes the buffer, so a late failure such as a full disk shows in the
            // stream state tested next.
            file.close();
        }
        if (!file)
        {
            std::remove(temporary.c_str());
            error = "cannot write \"" + path + "\"";
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        error = "cannot write \"" + path + "\": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace VandrelHost
