/*
 * Lends objects between models by entering the same pointers in the destination under published
 * names, and takes entries out again by id. Both publishing calls share one walk and differ only
 * in the source dictionary they pass: the exposed objects or all of them.
 */
#include "skin/loading/PublishModelObjects.h"

#include "skin/model/ISkinModel.h"
#include "skin/model/ISkinModelExposure.h"

#include <memory>
#include <vector>

namespace Morvo::AppEngine
{

namespace
{

bool Publish(ISkinModel& destination, const char* sourceName,
             const IConstSkinDynamicObjectsDictionary& objects, ISkinModelExposure* referenced)
{
    std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> found(objects.CreateIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(objects.CreateIdIterator());
    bool result = true;
    for (found->First(), ids->First(); !found->IsDone() && !ids->IsEnd(); found->Next(), ids->Next())
    {
        const std::string name = GetPublishedName(sourceName, ids->GetValue());
        if (referenced && !referenced->IsExposed(name.c_str()))
            continue;
        // Add stands left of && so that it still runs after an earlier failure. The 0 marks the
        // object as borrowed, leaving it with the source.
        result = destination.GetObjects().Add(name.c_str(), found->GetCurrent(), 0) && result;
    }
    return result;
}

} // namespace

std::string GetPublishedName(const char* modelName, const char* id)
{
    if (!modelName || !*modelName)
        return id ? id : "";
    // "skin" and "gain" give "skin.gain"; a null id gives "skin.".
    return std::string(modelName) + "." + (id ? id : "");
}

bool PublishExposedModelObjects(ISkinModel& destination, ISkinModel& source, ISkinModelExposure* referenced)
{
    return Publish(destination, source.GetName(), source.GetExposedObjectsDictionary(), referenced);
}

bool PublishModelObjects(ISkinModel& destination, ISkinModel& source, ISkinModelExposure* referenced)
{
    return Publish(destination, source.GetName(), source.GetObjects(), referenced);
}

// The ids are taken first: the target may be the source itself.
void RemoveModelObjects(ISkinModel& target, ISkinModel& source)
{
    std::vector<std::string> ids;
    {
        // The inner block destroys the iterator before the removals start, because the dictionary
        // asserts that no iterator is in use when an entry goes.
        std::unique_ptr<Containers::IConstValueIterator<const char*>> it(
            source.GetObjects().CreateIdIterator());
        for (it->First(); !it->IsEnd(); it->Next())
            ids.emplace_back(it->GetValue());
    }
    for (const std::string& id : ids)
        target.RemoveObject(id.c_str());
}

} // namespace Morvo::AppEngine
