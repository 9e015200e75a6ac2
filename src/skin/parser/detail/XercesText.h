#pragma once

#include "core/strings/CCharString.h"

#include <xercesc/util/XercesDefs.hpp>

#include <memory>

namespace Morvo::AppEngine::detail
{

// Xerces' UTF-16 text as UTF-8; null and untranscodable text give "".
Core::CCharString ToUtf8(const XMLCh* text);

// UTF-8 text as a Xerces UTF-16 text; null gives the empty text.
std::unique_ptr<XMLCh[]> FromUtf8(const char* text);

} // namespace Morvo::AppEngine::detail
