/*
 * Adds a default text to the name and comment kept by the base, storing new texts before listeners
 * are told, so they read the new state.
 */
#include "dsp/descriptions/CStringInfo.h"

namespace Morvo::DataModel::Objects
{

CStringInfo::CStringInfo(const char* name, const char* comment, const char* defaultText)
    : CObjectInfo(name, comment), m_default(defaultText)
{
}

CStringInfo::CStringInfo(const CStringInfo& other)
    : IConstObjectInfo(), IObjectInfo(), IConstStringInfo(), CObjectInfo(other), m_default(other.m_default)
{
}

CStringInfo::CStringInfo(const IConstStringInfo& source)
    : CObjectInfo(source.GetName(), source.GetComment()), m_default(source.GetDefault())
{
}

CStringInfo& CStringInfo::operator=(const CStringInfo& other)
{
    // The cast picks the overload that takes the default; the inherited one would leave the old
    // default in place.
    Copy(static_cast<const IConstStringInfo&>(other));
    return *this;
}

void CStringInfo::SetDefault(const char* text)
{
    m_default = text;
    Notify();
}

void CStringInfo::Copy(const IConstStringInfo& source)
{
    CopyTexts(source);
    m_default = source.GetDefault();
    Notify();
}

} // namespace Morvo::DataModel::Objects
