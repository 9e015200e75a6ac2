#pragma once

#include "core/containers/CNamedAttributes.h"

#include <xercesc/util/XercesDefs.hpp>

namespace Morvo::AppEngine
{

// The attributes of one start tag as Xerces reports them. Requires an
// initialised Xerces.
class CXMLNamedAttributes : public Containers::CNamedAttributes
{
public:
    // Stores both texts as UTF-8; a second attribute of the same name
    // replaces the value.
    virtual void AddXMLAttribute(const XMLCh* name, const XMLCh* value);
};

} // namespace Morvo::AppEngine
