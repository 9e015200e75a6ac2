#pragma once

#include "core/serialization/CXmlBaseDataObject.h"
#include "core/serialization/CXmlDocHolder.h"

#include <cstddef>
#include <string>

namespace Morvo::Serialization
{

// A whole XML document and the data stream over its root element. Loads and
// saves files and converts to and from text; the document is UTF-8 with the
// declaration `xml version="1.0" encoding="UTF-8"`. After a failed load it
// has no element, and every stream operation fails until a load succeeds.
class CXmlDataObject : public CXmlDocHolder, public CXmlBaseDataObject
{
public:
    // A document holding the declaration and an empty root element.
    CXmlDataObject(const char* rootName, int mode);

    // Replaces the document with the file's; the root may have any name.
    bool LoadFromFile(const char* path);
    // The same for `length` bytes of text; size_t(-1) measures the text up to
    // its terminator. A text beyond the limits of XmlLimits.h is refused
    // before it is parsed.
    bool LoadFromText(const char* text, size_t length);
    // Why the last load failed; empty after one that succeeded.
    const std::string& GetLoadError() const { return m_loadError; }
    // Indented: one element per line, four spaces per level.
    bool SaveToFile(const char* path);
    // The whole document without line breaks or indentation, as a new[]
    // zero-terminated text that the caller delete[]s.
    bool GetText(char*& text) const;
    // Appends a declaration and a root element to an empty document and
    // makes the first element the stream's element.
    void CreateRoot(const char* rootName);

private:
    std::string m_loadError;
};

} // namespace Morvo::Serialization
