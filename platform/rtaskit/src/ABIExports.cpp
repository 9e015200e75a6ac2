/*
 * Implements the C function table through which a host drives the plug-in module. Module-level
 * entries manage one shared definition, counted by opens and live instances, while instance
 * entries unwrap the opaque handle and forward to its kit object, mostly through one guard that
 * turns exceptions into result codes. The host asks for the table by version, opens the module,
 * creates instances by type index and destroys them. The definition is released only when both
 * counts reach zero, under the lock that creation and destruction also take.
 */
#include "detail/CKitInstance.h"
#include "rtaskit/CEffectTypeRTAS.h"
#include "rtaskit/CProcessGroup.h"
#include "rtaskit/HostServices.h"
#include "rtaskit/StemFormats.h"

#include <memory>
#include <mutex>
#include <new>

// The host sees instances only as this opaque type.
struct RTKInstance
{
    // Owns the kit object, so deleting the handle ends the whole instance.
    std::unique_ptr<RTASKit::detail::CKitInstance> kit;
};

namespace RTASKit
{

namespace
{

// The module's definition, from the first open to the last close. Opening,
// closing, creating and destroying take the lock; the other module-level
// calls come from the host's main thread between them. Instances point
// into the group's types, so a host that closes the module before
// destroying them keeps the group alive until the last one goes.
struct SModule
{
    // Not recursive: code run while it is held must not open or close the module, or create or
    // destroy an instance, on the same thread.
    std::mutex lock;
    int32_t opens = 0;
    int32_t instances = 0;
    std::unique_ptr<CProcessGroup> group;

    void ReleaseGroupWhenUnused()
    {
        // The caller holds the lock. Open, create, close leaves opens 0 and instances 1, so the
        // group stays; the destroy that follows brings instances to 0 and frees it.
        if (opens == 0 && instances == 0)
            group.reset();
    }
};

SModule& Module()
{
    // Built on first use, so no other static object's initialisation order matters.
    static SModule module;
    return module;
}

// Null while the module is closed.
const CProcessGroup* Group()
{
    // Tests the open count, not just the pointer, because a closed module may still hold a group
    // for its remaining instances. It takes no lock itself, which lets Create call it while
    // holding the mutex.
    return Module().opens > 0 ? Module().group.get() : nullptr;
}

detail::CKitInstance* Kit(RTKInstance* instance)
{
    return instance ? instance->kit.get() : nullptr;
}

// Runs an instance call; nothing escapes the interface.
template <typename Call>
int32_t Guarded(RTKInstance* instance, Call call) noexcept
{
    // Takes no module lock, so a call on one instance, render included, does not wait for another
    // being created or destroyed.
    detail::CKitInstance* kit = Kit(instance);
    if (!kit)
        return RTK_ERR_ARG;
    try {
        return call(*kit);
    } catch (...) {
        return RTK_ERR_EXCEPTION;
    }
}

int32_t ModuleOpen(const RTKHostServices* services) noexcept
{
    try {
        // A null table is accepted, and so is one larger than this build knows; a smaller one
        // would be read past its end.
        if (services && services->size < sizeof(RTKHostServices))
            return RTK_ERR_ARG;
        SModule& module = Module();
        std::lock_guard<std::mutex> hold(module.lock);
        // A nested open only counts: the group and the services table of the earlier open stay in
        // force.
        if (module.opens > 0) {
            ++module.opens;
            return RTK_OK;
        }
        // Building a new group here would leave the living instances pointing into the old one's
        // types.
        if (module.group) {
            // Closed with instances still alive: the same definition again.
            module.opens = 1;
            // The last close removed the table, so it has to be installed again.
            detail::SetHostServices(services);
            return RTK_OK;
        }
        std::unique_ptr<CProcessGroup> group(CreateProcessGroup());
        if (!group)
            return RTK_ERR_STATE;
        // The group is still local here: if this throws, it is destroyed, the module stays closed
        // and a later open starts afresh.
        group->CreateEffectTypes();
        detail::SetHostServices(services);
        module.group = std::move(group);
        module.opens = 1;
        return RTK_OK;
    } catch (...) {
        return RTK_ERR_EXCEPTION;
    }
}

void ModuleClose() noexcept
{
    try {
        SModule& module = Module();
        std::lock_guard<std::mutex> hold(module.lock);
        // A surplus close is ignored, so the count never goes below 0. After two opens the first
        // close takes it from 2 to 1 and returns; the second reaches 0 and goes on.
        if (module.opens == 0 || --module.opens > 0)
            return;
        // Released before the services table goes, so destructors run here can still reach the
        // host. Instances that outlive the close are destroyed without it, unless the module is
        // opened again.
        module.ReleaseGroupWhenUnused();
        detail::SetHostServices(nullptr);
    } catch (...) {
    }
}

const char* MakerName() noexcept
{
    // The pointer leads into the group's own string and is valid only while the group lives.
    return Group() ? Group()->GetMakerName().c_str() : nullptr;
}

RTKFourCC MakerCode() noexcept
{
    return Group() ? Group()->GetMakerCode() : 0;
}

const char* ProductNames() noexcept
{
    return Group() ? Group()->GetProductNames().c_str() : nullptr;
}

int32_t TypeCount() noexcept
{
    return Group() ? Group()->GetNumEffectTypes() : 0;
}

int32_t TypeInfo(int32_t index, RTKTypeInfo* info) noexcept
{
    // A closed module is a state error; a bad index or a null result pointer is an argument error.
    if (!Group())
        return RTK_ERR_STATE;
    const CEffectTypeRTAS* type = Group()->GetEffectType(index);
    if (!type || !info)
        return RTK_ERR_ARG;
    *info = RTKTypeInfo{};
    info->typeId = type->GetTypeID();
    info->groupTypeCode = type->GetGroupTypeCode();
    info->category = type->GetCategory();
    info->value = type->GetValue();
    info->typeValue = type->GetTypeValue();
    info->inStem = type->GetInputStem();
    info->outStem = type->GetOutputStem();
    info->extraStem = type->GetExtraStem();
    // No stem counts as 0 channels and an unknown format as -1, so the host must not take this as
    // a buffer count unchecked.
    info->inChannels = ChannelsOfStemFormat(type->GetInputStem());
    info->outChannels = ChannelsOfStemFormat(type->GetOutputStem());
    info->properties = type->GetProperties().data();
    info->propertyCount = int32_t(type->GetProperties().size());
    info->names = type->GetProductNames().c_str();
    return RTK_OK;
}

RTKInstance* Create(int32_t typeIndex, const RTKInstanceConfig* config) noexcept
{
    try {
        SModule& module = Module();
        std::lock_guard<std::mutex> hold(module.lock);
        // A closed module gives no type, so nothing new can be created from a group kept only for
        // older instances.
        const CEffectTypeRTAS* type = Group() ? Group()->GetEffectType(typeIndex) : nullptr;
        if (!type || !config)
            return nullptr;
        // The kit gets the type by reference, which is why a live instance must keep the group
        // alive.
        auto kit = detail::CKitInstance::Create(*type, *config);
        if (!kit)
            return nullptr;
        auto* instance = new RTKInstance{std::move(kit)};
        // Counted last, when nothing more can fail: a refused or throwing creation leaves the
        // count as it was and cannot pin the group.
        ++module.instances;
        return instance;
    } catch (...) {
        return nullptr;
    }
}

void Destroy(RTKInstance* instance) noexcept
{
    if (!instance)
        return;
    try {
        SModule& module = Module();
        std::lock_guard<std::mutex> hold(module.lock);
        // The instance goes before the count drops and the group is released, since its teardown
        // may still use its type.
        delete instance;
        --module.instances;
        module.ReleaseGroupWhenUnused();
    } catch (...) {
    }
}

int32_t InstanceInfo(RTKInstance* i, RTKInstanceInfo* info) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.Info(info); });
}

int32_t AuxOutput(RTKInstance* i, int32_t index, int32_t* stem, int32_t* first, const char** name) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.AuxOutput(index, stem, first, name); });
}

int32_t SetSampleRate(RTKInstance* i, double rate) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.SetSampleRate(rate); });
}

int32_t Latency(RTKInstance* i, int32_t* samples) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.Latency(samples); });
}

int32_t ControlCount(RTKInstance* i) noexcept
{
    // Errors share the return value with the count: a null instance gives -1, so a negative answer
    // is a code.
    return Guarded(i, [&](auto& kit) { return kit.ControlCount(); });
}

int32_t ControlInfo(RTKInstance* i, int32_t n, RTKControlInfo* info) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.ControlInfo(n, info); });
}

int32_t ControlName(RTKInstance* i, int32_t n, int32_t len, char* buf) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.ControlName(n, len, buf); });
}

int32_t ControlValueText(RTKInstance* i, int32_t n, int32_t L, int32_t len, char* buf) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.ControlValueText(n, L, len, buf); });
}

int32_t ControlValueFromText(RTKInstance* i, int32_t n, const char* text, int32_t* L) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.ControlValueFromText(n, text, L); });
}

int32_t GetControlValue(RTKInstance* i, int32_t n, int32_t* L) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.GetControlValue(n, L); });
}

int32_t SetControlValue(RTKInstance* i, int32_t n, int32_t L) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.SetControlValue(n, L); });
}

int32_t ReadControlEvents(RTKInstance* i, RTKControlEvent* events, int32_t max) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.ReadControlEvents(events, max); });
}

int32_t ChunkIds(RTKInstance* i, RTKFourCC* ids, int32_t max) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.ChunkIds(ids, max); });
}

const char* ChunkName(RTKInstance* i, RTKFourCC id) noexcept
{
    detail::CKitInstance* kit = Kit(i);
    // Has no result code to give, so a null instance answers a null name.
    return kit ? kit->ChunkName(id) : nullptr;
}

int32_t ChunkSize(RTKInstance* i, RTKFourCC id, uint32_t* size) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.ChunkSize(id, size); });
}

int32_t GetChunk(RTKInstance* i, RTKFourCC id, uint8_t* buf, uint32_t capacity) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.GetChunk(id, buf, capacity); });
}

int32_t SetChunk(RTKInstance* i, const uint8_t* buf, uint32_t size) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.SetChunk(buf, size); });
}

int32_t CompareChunk(RTKInstance* i, const uint8_t* buf, uint32_t size, int32_t* equal) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.CompareChunk(buf, size, equal); });
}

int32_t GetResource(RTKInstance* i, RTKFourCC type, const void** data, uint32_t* bytes) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.GetResource(type, data, bytes); });
}

int32_t SetTransport(RTKInstance* i, const RTKTransport* transport) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.SetTransport(transport); });
}

int32_t QueueMIDI(RTKInstance* i, const RTKMIDIPacket* packets, int32_t count) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.QueueMIDI(packets, count); });
}

int32_t ReadMIDIOut(RTKInstance* i, RTKMIDIPacket* packets, int32_t max) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.ReadMIDIOut(packets, max); });
}

int32_t Render(RTKInstance* i, const float* const* in, int32_t nIn, float* const* out, int32_t nOut,
               int32_t n) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.Render(in, nIn, out, nOut, n); });
}

int32_t ViewRect(RTKInstance* i, RTKRect16* rect) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.ViewRect(rect); });
}

int32_t ViewCreate(RTKInstance* i) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.ViewCreate(); });
}

int32_t ViewSetPort(RTKInstance* i, uintptr_t port) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.ViewSetPort(port); });
}

int32_t ViewSize(RTKInstance* i, RTKRect16* rect) noexcept
{
    return Guarded(i, [&](auto& kit) { return kit.ViewSize(rect); });
}

void ViewDestroy(RTKInstance* i) noexcept
{
    // The entry returns nothing, so the RTK_OK only satisfies the guard's signature, and its
    // result, even for a null instance, is dropped.
    Guarded(i, [&](auto& kit) {
        kit.ViewDestroy();
        return RTK_OK;
    });
}

const char* LastError(RTKInstance* i) noexcept
{
    detail::CKitInstance* kit = Kit(i);
    // An empty string instead of null lets the host print the answer without a check.
    return kit ? kit->LastError() : "";
}

// Filled by position, so the order must match the fields of RTKPlugInAPI. The compiler catches a
// swap only where signatures differ: ViewRect and ViewSize, or MakerName and ProductNames, could
// change places unnoticed.
const RTKPlugInAPI kAPI = {
    RTK_ABI_VERSION, sizeof(RTKPlugInAPI), ModuleOpen, ModuleClose, MakerName, MakerCode, ProductNames,
    TypeCount, TypeInfo, Create, Destroy, InstanceInfo, AuxOutput, SetSampleRate, Latency, ControlCount,
    ControlInfo, ControlName, ControlValueText, ControlValueFromText, GetControlValue, SetControlValue,
    ReadControlEvents, ChunkIds, ChunkName, ChunkSize, GetChunk, SetChunk, CompareChunk, GetResource,
    SetTransport, QueueMIDI, ReadMIDIOut, Render, ViewRect, ViewCreate, ViewSetPort, ViewSize, ViewDestroy,
    LastError,
};

} // namespace

} // namespace RTASKit

extern "C" RTK_EXPORT const RTKPlugInAPI* NewPlugIn(uint32_t abiVersion)
{
    // Only an exact version match gets the table, so a host never reads it with another layout in
    // mind. The table is static and the host must not free it.
    return abiVersion == RTK_ABI_VERSION ? &RTASKit::kAPI : nullptr;
}
