#pragma once

#include "core/strings/CCharString.h"

namespace Morvo::AppEngine
{

// One replay of a recorded template whose end tag is still pending.
class IParsedTemplateInstance
{
public:
    // Replays until the inner content or the end; true when finished.
    virtual bool Play() = 0;
    // The text with the instance's "$"-delimited parameters replaced.
    virtual void SubstituteParameters(const char* text, Core::CCharString& out) const = 0;
    virtual ~IParsedTemplateInstance() = default;
};

} // namespace Morvo::AppEngine
