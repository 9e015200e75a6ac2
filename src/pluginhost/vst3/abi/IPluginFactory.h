#pragma once

#include "pluginhost/vst3/abi/FUnknown.h"

namespace Morvo::Audio::VST3Host::ABI
{

inline constexpr const char* kAudioModuleClass = "Audio Module Class";
inline constexpr const char* kComponentControllerClass = "Component Controller Class";

// Texts are null-terminated ASCII or UTF-8 within their arrays.
struct PFactoryInfo
{
    char vendor[64];
    char url[256];
    char email[128];
    int32 flags;
};
static_assert(sizeof(PFactoryInfo) == 452);

struct PClassInfo
{
    TUID cid;
    int32 cardinality;
    char category[32];
    char name[64];
};
static_assert(sizeof(PClassInfo) == 116);

struct PClassInfo2
{
    TUID cid;
    int32 cardinality;
    char category[32];
    char name[64];
    uint32 classFlags;
    // Sub-categories separated by '|', such as "Fx|Delay".
    char subCategories[128];
    char vendor[64];
    char version[64];
    char interfaceVersion[64];
};
static_assert(sizeof(PClassInfo2) == 440);

// A module's class factory, handed out by its "GetPluginFactory" export.
class IPluginFactory : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000002);

    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 countClasses() = 0;
    virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
    // *object receives the class's instance seen as interfaceId, with one
    // reference for the caller.
    virtual tresult createInstance(const TUID& classId, const TUID& interfaceId, void** object) = 0;

protected:
    ~IPluginFactory() = default;
};

class IPluginFactory2 : public IPluginFactory
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000003);

    virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;

protected:
    ~IPluginFactory2() = default;
};

// The module's exports: "GetPluginFactory" is required, "InitDll" and
// "ExitDll" are optional. The factory comes with one reference for the caller.
using GetFactoryProc = IPluginFactory* (*)();
using InitModuleProc = bool (*)();
using ExitModuleProc = bool (*)();
inline constexpr const char* kGetFactoryProcName = "GetPluginFactory";
inline constexpr const char* kInitModuleProcName = "InitDll";
inline constexpr const char* kExitModuleProcName = "ExitDll";

} // namespace Morvo::Audio::VST3Host::ABI
