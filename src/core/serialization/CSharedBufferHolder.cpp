/*
 * Counts the references to one buffer and frees holder and buffer together at zero.
 */
#include "core/serialization/CSharedBufferHolder.h"

#include "core/serialization/CIncrementalDataBuffer.h"

#include <cassert>

namespace Morvo::Serialization
{

CSharedBufferHolder::CSharedBufferHolder(CIncrementalDataBuffer* buffer) : m_buffer(buffer) {}

CSharedBufferHolder::~CSharedBufferHolder()
{
    delete m_buffer;
}

void CSharedBufferHolder::AddReference()
{
    ++m_count;
    Notify();
}

void CSharedBufferHolder::RemoveReference()
{
    assert(m_count > 0 && "holder reference dropped twice");
    --m_count;
    // Runs before the delete, so listeners still find a live holder, with count 0.
    Notify();
    if (m_count == 0)
        delete this;
}

} // namespace Morvo::Serialization
