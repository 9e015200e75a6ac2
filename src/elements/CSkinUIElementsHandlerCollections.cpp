// COLLECTION and FOREACH in the user interface: the model reader makes the
// collection; its recorded content becomes a factory of items, each of
// which builds its own widgets from it.
#include "elements/CSkinUIElementsHandler.h"

#include "elements/CSkinUICollectionItemFactory.h"

#include "skin/parser/CSkinParser.h"
#include "skin/parser/IParsedTemplate.h"

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;

bool CSkinUIElementsHandler::OnCollectionOpen(const IConstNamedAttributes& attributes)
{
    return m_reader.OnCollectionBegin(attributes);
}

bool CSkinUIElementsHandler::OnForEachOpen(const IConstNamedAttributes& attributes)
{
    return m_reader.OnForEachBegin(attributes);
}

bool CSkinUIElementsHandler::OnCollectionClose()
{
    return EndCollectionElement(false);
}

bool CSkinUIElementsHandler::OnForEachClose()
{
    return EndCollectionElement(true);
}

bool CSkinUIElementsHandler::EndCollectionElement(bool forEach)
{
    void* unused = nullptr;
    std::unique_ptr<IParsedTemplate> recorded = m_parser.StopRecording(unused);
    if (!recorded)
        return true;
    CHandlerState defaults;
    GetCurrentDefaults(defaults);
    const std::unique_ptr<Serialization::ISerializable> state = m_parser.CreatePublicState(1);
    auto* factory = new CSkinUICollectionItemFactory(m_parentSkinData ? *m_parentSkinData : m_skinData,
                                                     std::move(recorded), defaults, *state, m_resources);
    factory->SetOpenList(IsQueuingOpens() ? &GetCurrentOpenList() : nullptr);
    // Without a collection being read the hand-over releases the factory.
    bool released = false;
    factory->SetReleasedFlag(&released);
    const bool result =
        forEach ? m_reader.SetForEachItemFactory(factory) : m_reader.SetCollectionItemFactory(factory);
    if (!released)
    {
        factory->SetReleasedFlag(nullptr);
        AddCollection(factory);
    }
    return result;
}

} // namespace Morvo::AppEngine
