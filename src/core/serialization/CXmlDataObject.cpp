/*
 * Creates, loads and prints a whole XML document and keeps the inherited stream on its root
 * element. A load detaches the stream and clears the document before it checks the limits and
 * parses, and attaches the new root only at the end, so a failure on the way leaves no element.
 */
#include "core/serialization/CXmlDataObject.h"

#include "core/serialization/XmlLimits.h"

#include <tinyxml2.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

namespace Morvo::Serialization
{

CXmlDataObject::CXmlDataObject(const char* rootName, int mode) : CXmlBaseDataObject(nullptr, mode)
{
    CreateRoot(rootName);
}

void CXmlDataObject::CreateRoot(const char* rootName)
{
    tinyxml2::XMLDocument& document = GetDocument();
    document.InsertEndChild(document.NewDeclaration());
    document.InsertEndChild(document.NewElement(rootName));
    // Picks the first element, so a root already in the document would stay the stream's element.
    SetElement(document.FirstChildElement());
}

bool CXmlDataObject::LoadFromFile(const char* path)
{
    std::ifstream file;
    if (path)
        file.open(path, std::ios::binary);
    std::ostringstream text;
    // Inserting a buffer that yields no characters sets the fail bit, so a null path, which opens
    // nothing, and an empty file both end here.
    if (!file || !(text << file.rdbuf()))
    {
        SetElement(nullptr);
        GetDocument().Clear();
        m_loadError = "cannot read the file";
        return false;
    }
    const std::string whole = text.str();
    return LoadFromText(whole.data(), whole.size());
}

bool CXmlDataObject::LoadFromText(const char* text, size_t length)
{
    tinyxml2::XMLDocument& document = GetDocument();
    // Detached first, because Clear frees the element the stream points to.
    SetElement(nullptr);
    document.Clear();
    ClearReadError();
    if (!text)
    {
        m_loadError = "no text";
        return false;
    }
    if (length == size_t(-1))
        length = std::strlen(text);
    // An empty result means the text is within the limits, and it also erases the previous load's
    // error.
    m_loadError = CheckXmlLimits(std::string_view(text, length));
    if (!m_loadError.empty())
        return false;
    if (document.Parse(text, length) != tinyxml2::XML_SUCCESS)
    {
        m_loadError = std::string("not well-formed XML (") + document.ErrorName() + ")";
        return false;
    }
    SetElement(document.FirstChildElement());
    if (!GetElement())
        m_loadError = "no root element";
    return GetElement() != nullptr;
}

bool CXmlDataObject::SaveToFile(const char* path)
{
    return path && GetDocument().SaveFile(path, false) == tinyxml2::XML_SUCCESS;
}

bool CXmlDataObject::GetText(char*& text) const
{
    tinyxml2::XMLPrinter printer(nullptr, true);
    GetDocument().Print(&printer);
    // CStrSize counts the terminator, so the copy below is already zero-terminated.
    const int size = printer.CStrSize();
    text = new char[size > 0 ? size : 1];
    if (size > 0)
        std::memcpy(text, printer.CStr(), static_cast<size_t>(size));
    else
        text[0] = '\0';
    return true;
}

} // namespace Morvo::Serialization
