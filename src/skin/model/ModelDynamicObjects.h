#pragma once

#include "core/containers/TOwnership.h"
#include "core/runtime/CDynamicObject.h"
#include "skin/model/ISkinModel.h"

namespace Morvo::AppEngine
{

// The dynamic objects under which the skin model files its objects. Each
// offers the object's interfaces as pointers to themselves under their type
// ids, without owning the object (the model owns it separately). Maps are
// sized to the kind's interface count.

// Files `object` as interface T of `target`, not owned.
template <class T>
void OfferInterface(Runtime::CDynamicObject& target, T* object)
{
    target.AddInterface(
        Runtime::TTypeTexts<T>::Id,
        new Runtime::CDynamicObject::Holder(reinterpret_cast<Runtime::IDynamicObject*>(object), false));
}

// A capture object of kind K: its value-changed event, its read-only
// interface and, when given, its writable one and a timer period.
template <class K>
Runtime::CDynamicObject* MakeCaptureObject(typename K::Const* object, typename K::Writable* writable,
                                           Core::IRefreshTime* refreshTime = nullptr)
{
    auto* result = new Runtime::CDynamicObject(writable ? 3 : 2);
    OfferInterface<Core::IValueChangedEventProvider>(*result, object);
    OfferInterface<typename K::Const>(*result, object);
    if (writable)
        OfferInterface<typename K::Writable>(*result, writable);
    if (refreshTime)
        result->AddRefreshTime(refreshTime, false);
    return result;
}

Runtime::CDynamicObject* MakeGroupObject(DataModel::IConstObjectsGroup* group,
                                         DataModel::IObjectsGroup* writable);
Runtime::CDynamicObject* MakeCollectionObject(DataModel::IConstCollection* collection,
                                              DataModel::ICollection* writable);
Runtime::CDynamicObject* MakeActionObject(DataModel::IConstAction* action);
Runtime::CDynamicObject* MakeDescriptionObject(const DataModel::Objects::IConstParamInfo* info);

// An event, owned by the dynamic object when `owned` (and then deleted as an
// event provider with it).
class CEventObject : public Runtime::CDynamicObject
{
public:
    CEventObject(Core::IEventProvider* event, bool owned);

private:
    Core::TOwnership<Core::IEventProvider> m_event;
};

} // namespace Morvo::AppEngine
