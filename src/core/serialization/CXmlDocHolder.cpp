/*
 * Creates and destroys the XML document here, where tinyxml2's type is complete; the header only
 * forward-declares it.
 */
#include "core/serialization/CXmlDocHolder.h"

#include <tinyxml2.h>

namespace Morvo::Serialization
{

CXmlDocHolder::CXmlDocHolder() : m_document(std::make_unique<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE))
{
}

CXmlDocHolder::~CXmlDocHolder() = default;

} // namespace Morvo::Serialization
