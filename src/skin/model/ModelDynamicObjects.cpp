/*
 * Wraps model objects in new dynamic objects that offer their interfaces by type id. The caller
 * receives the wrapper, while the wrapped object stays unowned, except an event passed as owned.
 */
#include "skin/model/ModelDynamicObjects.h"

#include "datamodel/binding/IConstAction.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "skin/model/ICollection.h"
#include "skin/model/IObjectsGroup.h"

namespace Morvo::AppEngine
{

Runtime::CDynamicObject* MakeGroupObject(DataModel::IConstObjectsGroup* group,
                                         DataModel::IObjectsGroup* writable)
{
    auto* result = new Runtime::CDynamicObject(writable ? 3 : 2);
    // Naming the type converts the pointer to that base before it is filed, so a lookup must cast
    // back to exactly the type whose id it used.
    OfferInterface<Core::IValueChangedEventProvider>(*result, group);
    OfferInterface<DataModel::IConstObjectsGroup>(*result, group);
    if (writable)
        OfferInterface<DataModel::IObjectsGroup>(*result, writable);
    return result;
}

Runtime::CDynamicObject* MakeCollectionObject(DataModel::IConstCollection* collection,
                                              DataModel::ICollection* writable)
{
    auto* result = new Runtime::CDynamicObject(writable ? 2 : 1);
    OfferInterface<DataModel::IConstCollection>(*result, collection);
    if (writable)
        OfferInterface<DataModel::ICollection>(*result, writable);
    return result;
}

Runtime::CDynamicObject* MakeActionObject(DataModel::IConstAction* action)
{
    auto* result = new Runtime::CDynamicObject(1);
    OfferInterface<DataModel::IConstAction>(*result, action);
    return result;
}

Runtime::CDynamicObject* MakeDescriptionObject(const DataModel::Objects::IConstParamInfo* info)
{
    auto* result = new Runtime::CDynamicObject();
    // The cast is needed because OfferInterface reinterprets the pointer, which cannot drop const.
    OfferInterface<DataModel::Objects::IConstParamInfo>(
        *result, const_cast<DataModel::Objects::IConstParamInfo*>(info));
    return result;
}

CEventObject::CEventObject(Core::IEventProvider* event, bool owned)
    : Runtime::CDynamicObject(1), m_event(event, owned)
{
    // The entry is filed unowned because m_event alone decides whether the event is deleted; an
    // owning entry would release it twice.
    OfferInterface<Core::IEventProvider>(*this, event);
}

} // namespace Morvo::AppEngine
