#pragma once

#include "core/containers/IVector.h"
#include "dsp/streams/IAudioStream.h"

#include <cstddef>
#include <vector>

namespace Morvo::Audio::DSP
{

// Borrowed streams under indices of their own: entry k points straight at
// one stream, so a reader pays one call per Get. The owner writes the
// entries. Lowering the count keeps the entries beyond it, so raising it
// again restores them; raising it past Reserve allocates. Indexes are not
// checked.
class CAudioStreamsMap : public virtual Containers::IVector<IAudioStream>
{
public:
    int GetCount() const override { return m_count; }
    const IAudioStream& Get(int index) const override { return *m_entries[static_cast<size_t>(index)]; }
    IAudioStream& Get(int index) override { return *m_entries[static_cast<size_t>(index)]; }

    // Room for `count` entries, so that counts up to it allocate nothing.
    void Reserve(int count)
    {
        if (count > static_cast<int>(m_entries.size()))
            m_entries.resize(static_cast<size_t>(count), nullptr);
    }
    // New entries point nowhere until set.
    void SetCount(int count)
    {
        m_count = count > 0 ? count : 0;
        Reserve(m_count);
    }
    // SetCount for a count from 0 up to what was reserved: nothing to check.
    void SetReservedCount(int count) { m_count = count; }
    void Set(int index, IAudioStream* stream) { m_entries[static_cast<size_t>(index)] = stream; }
    IAudioStream* GetEntry(int index) const { return m_entries[static_cast<size_t>(index)]; }
    // Every entry reserved, in order.
    IAudioStream* const* GetEntries() const { return m_entries.data(); }

private:
    std::vector<IAudioStream*> m_entries;
    int m_count = 0;
};

} // namespace Morvo::Audio::DSP
