#pragma once

#include <memory>

namespace tinyxml2
{
class XMLDocument;
}

namespace Morvo::Serialization
{

// Owns one XML document, built with entity processing on and white space
// preserved. The document owns every node in it.
class CXmlDocHolder
{
public:
    CXmlDocHolder();
    ~CXmlDocHolder();
    CXmlDocHolder(const CXmlDocHolder&) = delete;
    CXmlDocHolder& operator=(const CXmlDocHolder&) = delete;

    tinyxml2::XMLDocument& GetDocument() { return *m_document; }
    const tinyxml2::XMLDocument& GetDocument() const { return *m_document; }

private:
    std::unique_ptr<tinyxml2::XMLDocument> m_document;
};

} // namespace Morvo::Serialization
