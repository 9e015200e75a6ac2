#include "elements/CCustomWidgetParser.h"

#include "elements/CSkinUIElementsHandler.h"
#include "elements/ICustomWidgetFactory.h"

namespace Morvo::AppEngine
{

CCustomWidgetParser::CCustomWidgetParser(CSkinUIElementsHandler& handler, const char* name,
                                         const ICustomWidgetFactory* factory, bool owned)
    : m_factory(factory, owned), m_handler(handler), m_name(name ? name : "")
{
}

CCustomWidgetParser::~CCustomWidgetParser() = default;

bool CCustomWidgetParser::PreParse(const Containers::IConstNamedAttributes&)
{
    return true;
}

// The element's scope repeats the enclosing container and parent, so the
// widget close leaves the context as it found it.
bool CCustomWidgetParser::Open(const Containers::IConstNamedAttributes& attributes)
{
    m_handler.PushTextStyle(attributes, false);
    m_handler.PushContainer(m_handler.GetCurrentContainer());
    const CSkinUIElementsHandler::SParent parent = m_handler.GetCurrentParent();
    m_handler.PushParent(parent);
    return true;
}

} // namespace Morvo::AppEngine
