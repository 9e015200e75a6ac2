/*
 * Converts name and value separately, so an untranscodable value is stored as empty text under its
 * name.
 */
#include "skin/parser/CXMLNamedAttributes.h"

#include "skin/parser/detail/XercesText.h"

namespace Morvo::AppEngine
{

void CXMLNamedAttributes::AddXMLAttribute(const XMLCh* name, const XMLCh* value)
{
    SetValue(detail::ToUtf8(name).GetString(), detail::ToUtf8(value).GetString());
}

} // namespace Morvo::AppEngine
