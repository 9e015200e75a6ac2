/*
 * Implements naming, copying and comparing for description records. SetName, SetComment and Copy
 * notify on each call, whether or not a text changed, while CopyTexts stays silent so that a
 * caller can copy further fields first and notify once at the end.
 */
#include "dsp/descriptions/CObjectInfo.h"

#include "core/strings/StringFunctions.h"

namespace Morvo::DataModel
{

CObjectInfo::CObjectInfo(const char* name, const char* comment) : m_name(name), m_comment(comment) {}

CObjectInfo::CObjectInfo(const CObjectInfo& other)
    : IConstObjectInfo(), IObjectInfo(), m_name(other.m_name), m_comment(other.m_comment)
{
}

// The string accepts text lying in its own storage, so a description's own
// name passed back is kept intact.
void CObjectInfo::SetName(const char* name)
{
    m_name = name;
    Notify();
}

void CObjectInfo::SetComment(const char* comment)
{
    m_comment = comment;
    Notify();
}

void CObjectInfo::CopyTexts(const IConstObjectInfo& source)
{
    m_name = source.GetName();
    m_comment = source.GetComment();
}

void CObjectInfo::Copy(const IConstObjectInfo& source)
{
    CopyTexts(source);
    Notify();
}

CObjectInfo& CObjectInfo::operator=(const CObjectInfo& other)
{
    // Copy is virtual, so assigning to a derived record that overrides it runs that override.
    Copy(other);
    return *this;
}

bool CObjectInfo::IsEqual(const IConstObjectInfo& other) const
{
    return CoreUtilities::StringEquals(GetName(), other.GetName()) &&
           CoreUtilities::StringEquals(GetComment(), other.GetComment());
}

} // namespace Morvo::DataModel
