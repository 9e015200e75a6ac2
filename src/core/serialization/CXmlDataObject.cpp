#include "core/serialization/CXmlDataObject.h"

#include <tinyxml2.h>

#include <cstring>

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
    SetElement(document.FirstChildElement());
}

bool CXmlDataObject::LoadFromFile(const char* path)
{
    tinyxml2::XMLDocument& document = GetDocument();
    SetElement(nullptr);
    document.Clear();
    if (path && document.LoadFile(path) == tinyxml2::XML_SUCCESS)
        SetElement(document.FirstChildElement());
    return GetElement() != nullptr;
}

bool CXmlDataObject::LoadFromText(const char* text, size_t length)
{
    tinyxml2::XMLDocument& document = GetDocument();
    SetElement(nullptr);
    document.Clear();
    if (text && document.Parse(text, length) == tinyxml2::XML_SUCCESS)
        SetElement(document.FirstChildElement());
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
    const int size = printer.CStrSize();
    text = new char[size > 0 ? size : 1];
    if (size > 0)
        std::memcpy(text, printer.CStr(), static_cast<size_t>(size));
    else
        text[0] = '\0';
    return true;
}

} // namespace Morvo::Serialization
