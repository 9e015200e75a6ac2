/*
 * Keeps one process-wide list of window classes, told apart by name and module together, behind a
 * single mutex. Registering appends a shared record with a fresh atom, and lookups hand out the
 * same record, so it outlives its removal from the list for as long as anyone holds it. Atom 0 and
 * a null record mean failure.
 */
#include "detail.h"
#include "ws/host.h"
#include "ws/window.h"

#include <algorithm>
#include <mutex>

namespace ws
{
namespace
{

struct Registry
{
    std::mutex mutex;
    std::vector<std::shared_ptr<detail::ClassRecord>> classes;
    uint16_t next_atom = 0xC000;
};

Registry& registry()
{
    // Allocated once and not freed, so calls made during static destruction still find it.
    static Registry* instance = new Registry;
    return *instance;
}

// The caller holds r.mutex for as long as it uses the returned iterator.
auto find_exact(Registry& r, std::string_view name, const void* module)
{
    return std::find_if(r.classes.begin(), r.classes.end(),
                        [&](const auto& c) { return c->desc.name == name && c->desc.module == module; });
}

} // namespace

uint16_t register_class(const ClassDesc& description)
{
    if (description.name.empty() || !description.proc)
        return 0;
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    if (find_exact(r, description.name, description.module) != r.classes.end())
        return 0;
    auto record = std::make_shared<detail::ClassRecord>();
    record->desc = description;
    record->atom = r.next_atom++;
    // Atoms run from 0xC000 to 0xFFFF; the next increment wraps to 0, which means failure, so
    // counting starts over.
    if (r.next_atom == 0)
        r.next_atom = 0xC000;
    r.classes.push_back(record);
    return record->atom;
}

bool unregister_class(std::string_view name, const void* module)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = find_exact(r, name, module);
    // A class with live windows stays registered; unregister_module_classes makes no such check.
    if (found == r.classes.end() || (*found)->windows > 0)
        return false;
    r.classes.erase(found);
    return true;
}

size_t module_class_count(const void* module)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return size_t(std::count_if(r.classes.begin(), r.classes.end(),
                                [&](const auto& c) { return c->desc.module == module; }));
}

size_t class_count()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.classes.size();
}

namespace detail
{

size_t unregister_module_classes(const void* module)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Windows still alive keep their record; only the names go.
    return std::erase_if(r.classes, [&](const auto& c) { return c->desc.module == module; });
}

std::shared_ptr<ClassRecord> find_class(std::string_view name, const void* module)
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    auto found = find_exact(r, name, module);
    // Without an exact match, the earliest registered class of that name wins, whichever module
    // owns it.
    if (found == r.classes.end())
        found = std::find_if(r.classes.begin(), r.classes.end(),
                             [&](const auto& c) { return c->desc.name == name; });
    return found == r.classes.end() ? nullptr : *found;
}

void reset_classes()
{
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.classes.clear();
}

} // namespace detail
} // namespace ws
