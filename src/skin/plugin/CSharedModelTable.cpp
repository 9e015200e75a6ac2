/*
 * Keeps one map from path to entry, where an entry holds the model, its use count and the event
 * that tells of count changes. A model enters through Insert with one use, gains uses through
 * Acquire and is deleted when Release gives back the last.
 */
#include "skin/plugin/CSharedModelTable.h"

#include "core/containers/StringKeys.h"
#include "core/events/CEventProvider.h"
#include "skin/model/CSkinModel.h"

#include <memory>

namespace Morvo::Audio::Plugin
{

namespace
{

struct SharedModelEntry
{
    std::unique_ptr<AppEngine::CSkinModel> model;
    int uses = 1;
    Core::CEventProvider event;
};

using SharedModels = CoreUtilities::TCharStringMap<std::unique_ptr<SharedModelEntry>>;

SharedModels& Models()
{
    // Created on first use, so callers do not depend on the order of static initialization.
    static SharedModels models;
    return models;
}

SharedModelEntry* Find(const char* path)
{
    auto found = Models().find(Core::CCharString(path));
    return found == Models().end() ? nullptr : found->second.get();
}

} // namespace

AppEngine::CSkinModel* CSharedModelTable::Acquire(const char* path)
{
    SharedModelEntry* entry = Find(path);
    if (!entry)
        return nullptr;
    ++entry->uses;
    entry->event.Notify();
    return entry->model.get();
}

bool CSharedModelTable::Insert(const char* path, AppEngine::CSkinModel* model)
{
    auto entry = std::make_unique<SharedModelEntry>();
    entry->model.reset(model);
    return Models().emplace(Core::CCharString(path), std::move(entry)).second;
}

void CSharedModelTable::Release(const char* path)
{
    auto found = Models().find(Core::CCharString(path));
    if (found == Models().end())
        return;
    // Keeps the last entry alive after its removal from the map: listeners of the final event
    // already see a use count of 0 for the path, and the model is deleted on return.
    std::unique_ptr<SharedModelEntry> last;
    if (found->second->uses == 1)
    {
        last = std::move(found->second);
        Models().erase(found);
        --last->uses;
        last->event.Notify();
        return;
    }
    // Lowered before the event, so with two uses a listener reads 1.
    --found->second->uses;
    found->second->event.Notify();
}

int CSharedModelTable::GetUseCount(const char* path)
{
    const SharedModelEntry* entry = Find(path);
    return entry ? entry->uses : 0;
}

Core::IEventProvider* CSharedModelTable::GetEvent(const char* path)
{
    SharedModelEntry* entry = Find(path);
    if (!entry)
        return nullptr;
    Core::IEventProvider& event = entry->event;
    return &event;
}

} // namespace Morvo::Audio::Plugin
