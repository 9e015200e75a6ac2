/*
 * Wraps Xerces' transcoders so that callers get text they own and no XMLException from a failed
 * conversion. In both directions a failure looks the same as empty input.
 */
#include "skin/parser/detail/XercesText.h"

#include <xercesc/util/TransService.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>

#include <cstring>

namespace Morvo::AppEngine::detail
{

Core::CCharString ToUtf8(const XMLCh* text)
{
    if (!text)
        return Core::CCharString("");
    try
    {
        xercesc::TranscodeToStr utf8(text, "UTF-8");
        return Core::CCharString(reinterpret_cast<const char*>(utf8.str()));
    }
    catch (const xercesc::XMLException&)
    {
        return Core::CCharString("");
    }
}

std::unique_ptr<XMLCh[]> FromUtf8(const char* text)
{
    const char* source = text ? text : "";
    const XMLSize_t length = std::strlen(source);
    try
    {
        xercesc::TranscodeFromStr utf16(reinterpret_cast<const XMLByte*>(source), length, "UTF-8");
        const XMLSize_t count = utf16.length();
        // The transcoder frees its buffer when it goes out of scope, so the text is copied out.
        // `count` is in UTF-16 units, not bytes, and the extra unit holds the terminator.
        std::unique_ptr<XMLCh[]> copy(new XMLCh[count + 1]);
        std::memcpy(copy.get(), utf16.str(), count * sizeof(XMLCh));
        copy[count] = 0;
        return copy;
    }
    catch (const xercesc::XMLException&)
    {
        std::unique_ptr<XMLCh[]> empty(new XMLCh[1]);
        empty[0] = 0;
        return empty;
    }
}

} // namespace Morvo::AppEngine::detail
