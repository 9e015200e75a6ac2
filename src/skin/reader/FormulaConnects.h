#pragma once

#include "skin/model/TConnectByRefWithIdCommand.h"
#include "skin/reader/CSkinModelFactory.h"

#include <memory>

namespace Morvo::AppEngine
{

// Queues one deferred binding per name of the formula that `object` (a
// parametrized capture object) owns: parameters, then curves, then
// surfaces, each looked up in `objects` as a read-only object of its kind.
template <class Object>
void QueueFormulaConnects(CSkinModelFactory& reader, const IConstSkinDynamicObjectsDictionary& objects,
                          Object* object)
{
    auto queue = [&]<class Capture>(void (Object::*member)(const char*, Capture&),
                                    Containers::IConstValueIterator<const char*>* names)
    {
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> owned(names);
        for (names->First(); !names->IsEnd(); names->Next())
            reader.AddLinkCommand(new TConnectByRefWithIdCommand<Object, Capture>(
                &objects, object, member, names->GetValue(), nullptr));
    };
    const auto* function = object->GetParametrizedFunction();
    queue(&Object::ConnectParam, function->GetParamNames());
    queue(&Object::ConnectCurve, function->GetCurveNames());
    queue(&Object::ConnectSurface, function->GetSurfaceNames());
}

} // namespace Morvo::AppEngine
