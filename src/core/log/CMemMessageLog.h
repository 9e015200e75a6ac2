#pragma once

#include "core/strings/CCharString.h"
#include "core/log/IMessageLog.h"

#include <vector>

namespace Morvo::CoreUtilities
{

// In-memory message log. Messages above the maximum level are not stored;
// lowering the maximum later hides stored entries from the counts and the
// printing. Not locked: one thread at a time.
class CMemMessageLog : public virtual Core::IMessageLog
{
public:
    struct SEntry
    {
        int type;
        Core::CCharString text;
        unsigned level;
    };

    CMemMessageLog() = default;
    ~CMemMessageLog() override = default;

    // The longest text stored: messages quote skins and other outside text,
    // and a report quotes none of it whole.
    static constexpr size_t kMaxMessageBytes = 512;

    // Stores a copy of the text (null reads as empty), at most
    // kMaxMessageBytes of it and then "…".
    void Log(int type, const char* text, unsigned level) override;
    // Erases every entry of the type; the others keep their order.
    virtual void RemoveMessages(int type);
    virtual void Clear();
    // Counted entries: those within the maximum level.
    virtual int GetMessagesCount(int type) const;
    virtual int GetMessagesCount() const;

    // 4294967295 (no limit) at first.
    void SetMaxLevel(unsigned maxLevel) { m_maxLevel = maxLevel; }
    unsigned GetMaxLevel() const { return m_maxLevel; }

    // Every stored entry, in the order logged.
    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    const SEntry& GetEntry(int index) const { return m_entries[static_cast<size_t>(index)]; }
    bool IsCounted(const SEntry& entry) const { return entry.level <= m_maxLevel; }

    // Write counted entries to standard output as "<word>: <text>\n", the
    // word being "Error", "Warning", "Info" or "Message".
    void PrintAll() const;
    void PrintLast() const;
    void PrintLastOfType(int type) const;
    static void PrintEntry(const SEntry& entry);
    static const char* GetTypeWord(int type);

private:
    unsigned m_maxLevel = 4294967295u;
    std::vector<SEntry> m_entries;
};

} // namespace Morvo::CoreUtilities
