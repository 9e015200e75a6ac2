#pragma once

#include "skin/parser/IParsedTemplateInstance.h"

#include "core/containers/INamedAttributes.h"

#include <memory>

namespace Morvo::AppEngine
{

class CReplayBudget;
class IParserElementHandler;

// A recorded block of elements that can be replayed through a parser's
// dispatch.
class IParsedTemplate
{
public:
    // A replay whose parameters are the template's defaults overridden and
    // extended by `attributes`. Nothing is played until the instance's first
    // Play. The template must outlive the instance. Start tags are taken
    // from `budget` when one is given.
    virtual std::unique_ptr<IParsedTemplateInstance> Instantiate(const Containers::IConstNamedAttributes& attributes,
                                                                 IParserElementHandler& handler,
                                                                 CReplayBudget* budget) = 0;
    // Instances made and not yet released.
    virtual int GetInstanceCount() const = 0;
    virtual ~IParsedTemplate() = default;

    std::unique_ptr<IParsedTemplateInstance> Instantiate(const Containers::IConstNamedAttributes& attributes,
                                                         IParserElementHandler& handler)
    {
        return Instantiate(attributes, handler, nullptr);
    }
};

// Templates by id.
class IParsedTemplatesMap
{
public:
    // Null when there is no template of that id; owned by the map.
    virtual IParsedTemplate* GetTemplate(const char* id) = 0;
    // Removes the template and hands it over; null when absent.
    virtual std::unique_ptr<IParsedTemplate> DetachTemplate(const char* id) = 0;
    virtual ~IParsedTemplatesMap() = default;
};

} // namespace Morvo::AppEngine
