/*
 * Keeps messages in a vector in logging order and prints them on request. The maximum level is
 * applied twice: Log drops what exceeds it, and counting and printing test the stored entries
 * again against the current maximum. Removal ignores the level.
 */
#include "core/log/CMemMessageLog.h"

#include "core/strings/TextExcerpt.h"

#include <algorithm>
#include <cstdio>

namespace Morvo::CoreUtilities
{

void CMemMessageLog::Log(int type, const char* text, unsigned level)
{
    // A message rejected here is lost: raising the maximum later does not bring it back.
    if (level <= m_maxLevel)
        m_entries.push_back({type, Core::CCharString(TextExcerpt(text, kMaxMessageBytes).c_str()), level});
}

void CMemMessageLog::RemoveMessages(int type)
{
    std::erase_if(m_entries, [type](const SEntry& e) { return e.type == type; });
}

void CMemMessageLog::Clear()
{
    m_entries.clear();
}

int CMemMessageLog::GetMessagesCount(int type) const
{
    return static_cast<int>(std::count_if(m_entries.begin(), m_entries.end(),
                                          [&](const SEntry& e) { return e.type == type && IsCounted(e); }));
}

int CMemMessageLog::GetMessagesCount() const
{
    return static_cast<int>(
        std::count_if(m_entries.begin(), m_entries.end(), [&](const SEntry& e) { return IsCounted(e); }));
}

const char* CMemMessageLog::GetTypeWord(int type)
{
    switch (type)
    {
    case kError:
        return "Error";
    case kWarning:
        return "Warning";
    case kInfo:
        return "Info";
    default:
        return "Message";
    }
}

void CMemMessageLog::PrintEntry(const SEntry& entry)
{
    std::printf("%s: %s\n", GetTypeWord(entry.type), entry.text.GetString());
}

void CMemMessageLog::PrintAll() const
{
    for (const SEntry& e : m_entries)
        if (IsCounted(e))
            PrintEntry(e);
}

void CMemMessageLog::PrintLast() const
{
    // Searching from the end finds the newest counted entry. With levels 0 then 5 stored and a
    // maximum lowered to 3, the first is printed; with none counted, nothing is.
    auto last =
        std::find_if(m_entries.rbegin(), m_entries.rend(), [&](const SEntry& e) { return IsCounted(e); });
    if (last != m_entries.rend())
        PrintEntry(*last);
}

void CMemMessageLog::PrintLastOfType(int type) const
{
    auto last = std::find_if(m_entries.rbegin(), m_entries.rend(),
                             [&](const SEntry& e) { return e.type == type && IsCounted(e); });
    if (last != m_entries.rend())
        PrintEntry(*last);
}

} // namespace Morvo::CoreUtilities
