#pragma once

#include "core/containers/INamedAttributes.h"
#include "core/containers/TOwnership.h"
#include "core/strings/CCharString.h"

namespace Morvo::AppEngine
{

class CSkinUIElementsHandler;
class ICustomWidgetFactory;

// One program-defined element of a skin: its name, its factory and the
// handlers the element handler registers under that name.
class CCustomWidgetParser
{
public:
    CCustomWidgetParser(CSkinUIElementsHandler& handler, const char* name,
                        const ICustomWidgetFactory* factory, bool owned);
    ~CCustomWidgetParser();
    CCustomWidgetParser(const CCustomWidgetParser&) = delete;
    CCustomWidgetParser& operator=(const CCustomWidgetParser&) = delete;

    const char* GetName() const { return m_name.GetString(); }
    const ICustomWidgetFactory* GetFactory() const { return m_factory.Get(); }

    bool PreParse(const Containers::IConstNamedAttributes& attributes);
    // Opens a widget element whose close is the handler's widget close.
    bool Open(const Containers::IConstNamedAttributes& attributes);

private:
    Core::TOwnership<const ICustomWidgetFactory> m_factory;
    CSkinUIElementsHandler& m_handler;
    Core::CCharString m_name;
};

} // namespace Morvo::AppEngine
