#pragma once

#include "core/containers/INamedAttributes.h"
#include "core/events/ICommand.h"

namespace Morvo::AppEngine
{

// The element dispatch of the skin parser. Template replay and defined
// elements re-enter it with elements that do not come from the document.
class IParserElementHandler
{
public:
    // The attributes are writable: substitution and expansion of defined
    // elements rewrite them in place. False marks the element as failed.
    virtual bool BeginElement(const char* name, Containers::INamedAttributes& attributes) = 0;
    virtual bool EndElement(const char* name) = 0;
    virtual ~IParserElementHandler() = default;
};

// Called at an element's start tag with its attributes; false marks it failed.
using IBeginElementHandler = Core::TIArgReturnCommand<bool, const Containers::IConstNamedAttributes&>;
// Called at an element's end tag.
using IEndElementHandler = Core::TIReturnCommand<bool>;

} // namespace Morvo::AppEngine
