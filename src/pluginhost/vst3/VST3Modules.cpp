/*
 * Lists the audio classes of a plug-in module and builds an adapter around one of them. Both paths
 * load the module and work through its factory. The scan only reads class records, while creation
 * makes the component, checks that it processes audio, initialises it, finds a controller and
 * hands everything to the adapter. Objects made by the factory run the module's code, so they have
 * to be released before the module is unloaded.
 */
#include "pluginhost/vst3/VST3Modules.h"

#include "dsp/descriptions/CFilterProductInfo.h"
#include "pluginhost/vst3/CVST3HostApplication.h"
#include "pluginhost/vst3/CVST3Module.h"
#include "pluginhost/vst3/CVST3PluginAdapter.h"
#include "pluginhost/vst3/abi/IComponent.h"

#include <cstring>
#include <memory>
#include <string>

namespace Morvo::Audio::VST3Host
{

namespace
{

// A text field of a class record, which need not be terminated.
template <size_t N>
std::string Field(const char (&field)[N])
{
    // The length search stops at N, so a field filled to its last byte is read whole and never
    // past its end.
    return std::string(field, strnlen(field, N));
}

struct CCategoryPrefix
{
    const char* prefix;
    int category;
};

// First match wins: the specific effect kinds before "Fx" itself.
constexpr CCategoryPrefix kCategories[] = {
    {"Fx|Analyzer", 0}, {"Fx|Dynamics", 1},   {"Fx|Filter", 4},   {"Fx|Distortion", 5}, {"Fx|Delay", 6},
    {"Fx|Reverb", 7},   {"Fx|Modulation", 8}, {"Instrument", 10}, {"Fx|Generator", 11}, {"Fx", 2},
};

// The result when no prefix matches, which includes a null text.
constexpr int kOtherCategory = 14;

// Asks the factory for the class under the interface's own id, which is what makes the cast from
// void* valid. A success code with a null object counts as a failure, so callers need only test
// the pointer.
template <class I>
TVST3Ptr<I> CreateInstance(ABI::IPluginFactory& factory, const ABI::TUID& classId)
{
    void* object = nullptr;
    if (factory.createInstance(classId, I::iid, &object) != ABI::kResultOk || object == nullptr)
        return {};
    return TVST3Ptr<I>::Adopt(static_cast<I*>(object));
}

// Collects the product details of a class from the richest record the factory offers. Version and
// sub-categories come only from the second factory interface; without it, or when the class is not
// found there, the name comes from the plain record and the vendor from the factory itself, and
// the category stays unclassified. A class found in neither list returns the initial values.
DSP::CFilterProductInfo DescribeClass(ABI::IPluginFactory& factory, const ABI::TUID& classId)
{
    DSP::CFilterProductInfo info("", "", "", "", "", DSP::CFilterProductInfo::kUnclassified, "");
    const ABI::int32 count = factory.countClasses();
    TVST3Ptr<ABI::IPluginFactory> plain(&factory);
    if (auto factory2 = plain.Query<ABI::IPluginFactory2>())
    {
        for (ABI::int32 i = 0; i < count; ++i)
        {
            ABI::PClassInfo2 entry{};
            if (factory2->getClassInfo2(i, &entry) != ABI::kResultOk || !(entry.cid == classId))
                continue;
            const std::string vendor = Field(entry.vendor);
            info.SetName(Field(entry.name).c_str());
            info.SetManufacturer(vendor.c_str());
            info.SetCopyright(vendor.c_str());
            info.SetVersion(Field(entry.version).c_str());
            info.SetCategory(GetVST3Category(Field(entry.subCategories).c_str()));
            return info;
        }
    }
    for (ABI::int32 i = 0; i < count; ++i)
    {
        ABI::PClassInfo entry{};
        if (factory.getClassInfo(i, &entry) != ABI::kResultOk || !(entry.cid == classId))
            continue;
        info.SetName(Field(entry.name).c_str());
        ABI::PFactoryInfo factoryInfo{};
        if (factory.getFactoryInfo(&factoryInfo) == ABI::kResultOk)
        {
            const std::string vendor = Field(factoryInfo.vendor);
            info.SetManufacturer(vendor.c_str());
            info.SetCopyright(vendor.c_str());
        }
        break;
    }
    return info;
}

// Two interfaces of one object can have different addresses, so comparing the pointers directly
// could miss a match. Both are first asked for FUnknown, which gives one identity per object. A
// null first result counts as not the same, so two failed queries do not match.
bool SameObject(ABI::FUnknown* a, ABI::FUnknown* b)
{
    TVST3Ptr<ABI::FUnknown> first = TVST3Ptr<ABI::FUnknown>(a).Query<ABI::FUnknown>();
    TVST3Ptr<ABI::FUnknown> second = TVST3Ptr<ABI::FUnknown>(b).Query<ABI::FUnknown>();
    return first && first.Get() == second.Get();
}

// The first controller that can be made: the component itself, the class
// it names, else the first controller class of the factory that creates.
TVST3Ptr<ABI::IEditController> FindController(ABI::IPluginFactory& factory,
                                              const TVST3Ptr<ABI::IComponent>& component, bool& self)
{
    self = false;
    if (auto controller = component.Query<ABI::IEditController>())
    {
        // A component may hand out a controller that is a separate object, so the answered query
        // alone does not settle this. The caller relies on the flag to avoid initialising one
        // object twice.
        self = SameObject(controller.Get(), component.Get());
        return controller;
    }
    ABI::TUID controllerId{};
    if (component->getControllerClassId(controllerId) == ABI::kResultOk)
    {
        // A named class that cannot be created is no failure yet: the search goes on through the
        // factory's list.
        if (auto controller = CreateInstance<ABI::IEditController>(factory, controllerId))
            return controller;
    }
    const ABI::int32 count = factory.countClasses();
    for (ABI::int32 i = 0; i < count; ++i)
    {
        ABI::PClassInfo entry{};
        if (factory.getClassInfo(i, &entry) != ABI::kResultOk ||
            Field(entry.category) != ABI::kComponentControllerClass)
            continue;
        if (auto controller = CreateInstance<ABI::IEditController>(factory, entry.cid))
            return controller;
    }
    return {};
}

} // namespace

// Compares only the start of the text, with case, in table order: "Fx|Reverb|Stereo" gives 7,
// "Fx|EQ" matches just the last entry and gives 2, and "Fx|Delay|Reverb" gives 6 because the first
// kind named decides.
int GetVST3Category(const char* subCategories)
{
    const char* text = subCategories != nullptr ? subCategories : "";
    for (const CCategoryPrefix& entry : kCategories)
    {
        if (std::strncmp(text, entry.prefix, std::strlen(entry.prefix)) == 0)
            return entry.category;
    }
    return kOtherCategory;
}

std::vector<VST3ClassEntry> ScanVST3Module(const char* path)
{
    std::vector<VST3ClassEntry> entries;
    CVST3Module module(path);
    if (!module.IsLoaded())
        return entries;
    ABI::IPluginFactory& factory = *module.GetFactory();
    const ABI::int32 count = factory.countClasses();
    for (ABI::int32 i = 0; i < count; ++i)
    {
        ABI::PClassInfo entry{};
        // A record that cannot be read is passed over, so one bad entry does not hide the classes
        // after it.
        if (factory.getClassInfo(i, &entry) == ABI::kResultOk &&
            Field(entry.category) == ABI::kAudioModuleClass)
            entries.push_back({FUID(entry.cid), Core::CCharString(Field(entry.name).c_str())});
    }
    return entries;
}

CVST3PluginAdapter* CreateVST3PluginAdapter(const char* path, const FUID& classId)
{
    // Declared before the interface pointers so that it is destroyed after them: on every early
    // return the plug-in's objects are released while their code is still loaded.
    auto module = std::make_unique<CVST3Module>(path);
    if (!module->IsLoaded())
        return nullptr;
    TVST3Ptr<ABI::IPluginFactory> factory = module->GetFactory();
    auto component = CreateInstance<ABI::IComponent>(*factory, classId.GetTUID());
    if (!component)
        return nullptr;
    // Checked before initialize, so a component without audio processing can be dropped with no
    // terminate call.
    auto processor = component.Query<ABI::IAudioProcessor>();
    if (!processor)
        return nullptr;
    const DSP::CFilterProductInfo info = DescribeClass(*factory, classId.GetTUID());
    auto host = TVST3Ptr<CVST3HostApplication>::Adopt(new CVST3HostApplication);
    ABI::FUnknown* context = static_cast<ABI::IHostApplication*>(host.Get());
    if (component->initialize(context) != ABI::kResultOk)
    {
        component->terminate();
        return nullptr;
    }
    bool self = false;
    TVST3Ptr<ABI::IEditController> controller = FindController(*factory, component, self);
    // A component that is its own controller is initialised once.
    if (controller && !self)
        controller->initialize(context);
    // Ownership of the module moves to the adapter next, so the local factory reference is given
    // up first. The other local pointers let go when this function returns, after the adapter has
    // been constructed.
    factory.Reset();
    return new CVST3PluginAdapter(std::move(module), component.Get(), processor.Get(), controller.Get(), self,
                                  host.Get(), info);
}

} // namespace Morvo::Audio::VST3Host
