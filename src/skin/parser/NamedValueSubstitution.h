#pragma once

#include "core/containers/INamedAttributes.h"
#include "core/strings/CCharString.h"

namespace Morvo::AppEngine
{

class CReplayBudget;

// Replaces every name written between two delimiters by its value in `map`.
// The scan runs over the input only, so values are never scanned again; an
// unknown name keeps its delimiters, and the closing delimiter of a
// candidate also opens the next one. True when something was replaced.
// With a budget, every value put in is paid for in bytes first, and the
// result may not pass CReplayBudget::kLongestValue; either refusal leaves
// the text as it was (false).
bool SubstituteNamedValues(const Containers::IConstNamedAttributes& map, Core::CCharString& text,
                           char delimiter = '$', CReplayBudget* budget = nullptr);

// SubstituteNamedValues on every attribute value (never on the names),
// writing changed values back. True when any value changed.
bool SubstituteInAttributes(const Containers::IConstNamedAttributes& map,
                            Containers::INamedAttributes& attributes, char delimiter = '$',
                            CReplayBudget* budget = nullptr);

} // namespace Morvo::AppEngine
