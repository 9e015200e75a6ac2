#pragma once

#include "core/events/CEventProvider.h"

namespace Morvo::Serialization
{

class CIncrementalDataBuffer;

// A value cell shared by the maps of several incremental data objects. Each
// map holds one reference; the holder starts with the creator's one and
// deletes itself, with its buffer, when the last is dropped. Every change of
// the count notifies the listeners. Create holders with new only.
class CSharedBufferHolder : public Core::CEventProvider
{
public:
    // Takes ownership of `buffer`.
    explicit CSharedBufferHolder(CIncrementalDataBuffer* buffer);
    CSharedBufferHolder(const CSharedBufferHolder&) = delete;
    CSharedBufferHolder& operator=(const CSharedBufferHolder&) = delete;

    CIncrementalDataBuffer* GetBuffer() const { return m_buffer; }
    int GetCount() const { return m_count; }

    void AddReference();
    // The holder may be gone when this returns.
    void RemoveReference();

private:
    ~CSharedBufferHolder() override;

    CIncrementalDataBuffer* m_buffer;
    int m_count = 1;
};

} // namespace Morvo::Serialization
