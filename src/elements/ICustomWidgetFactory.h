#pragma once

namespace Morvo::AppEngine
{

// Makes the widgets of one program-defined element. The handler keeps the
// factory under the element's name and, when it owns it, deletes it with
// itself.
class ICustomWidgetFactory
{
public:
    virtual ~ICustomWidgetFactory() = default;
};

} // namespace Morvo::AppEngine
