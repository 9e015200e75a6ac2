#pragma once

#include "core/containers/IConstValueIterator.h"

namespace Morvo::Core
{
class IConstBuffer;
}

namespace Morvo::System
{

// The system clipboard: byte blocks stored under named formats. Each call
// opens the clipboard for its own duration and fails (false or null) when
// another program or thread holds it open.
class IClipboard
{
public:
    // Empties the clipboard.
    virtual bool Clear() = 0;
    // Adds (or replaces) the block of one format; the other formats stay.
    // False for null bytes or name, or a count <= 0.
    virtual bool SetData(const char* bytes, int count, const char* formatName) = 0;
    virtual bool IsFormatAvailable(const char* formatName) = 0;
    // Grows with every change of the clipboard's content.
    virtual unsigned GetSequenceNumber() = 0;
    // A copy-free view of the block of that format, which the caller
    // releases; null when the format is absent.
    virtual Core::IConstBuffer* GetData(const char* formatName) = 0;
    // The names of the formats present ("" for unnamed ones), in the order
    // the system lists them. The iterator keeps the clipboard open until the
    // caller releases it; null when the clipboard cannot be opened.
    virtual Containers::IConstValueIterator<const char*>* GetFormats() = 0;
    virtual ~IClipboard() = default;
};

} // namespace Morvo::System
