/*
 * Replaces and compares the held text under one lock, so a comparison never sees a half-written
 * string.
 */
#include "datamodel/proxies/CStringValueHolder.h"

#include "core/threads/CAutoLock.h"

namespace Morvo::DataModel
{

void CStringValueHolder::Set(const char* text)
{
    Core::CAutoLock lock(&m_lock);
    m_text = text;
}

bool CStringValueHolder::Equals(const char* text) const
{
    Core::CAutoLock lock(&m_lock);
    return m_text == text;
}

} // namespace Morvo::DataModel
