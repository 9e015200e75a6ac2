/*
 * Describes a plug-in component to the host: its life cycle, its busses and its saved state. The
 * host initialises a component before using it and ends it with terminate; busses are addressed by
 * media type, direction and index.
 */
#pragma once

#include "pluginhost/vst3/abi/FUnknown.h"

namespace Morvo::Audio::VST3Host::ABI
{

class IBStream;

enum EMediaType : int32
{
    kAudio = 0,
    kEvent = 1,
};

enum EBusDirection : int32
{
    kInput = 0,
    kOutput = 1,
};

struct BusInfo
{
    enum EFlags : uint32
    {
        kDefaultActive = 1,
    };

    int32 mediaType;
    int32 direction;
    int32 channelCount;
    String128 name;
    int32 busType;
    uint32 flags;
};
// The name is stored in the record itself and takes 256 of these bytes; the five 4-byte fields
// make up the other 20.
static_assert(sizeof(BusInfo) == 276);

// Start and end of a component's or controller's life; context is the host
// application.
class IPluginBase : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000004);

    virtual tresult initialize(FUnknown* context) = 0;
    // Also called by CreateVST3PluginAdapter after a failed initialize, so an implementation must
    // cope with being only partly set up.
    virtual tresult terminate() = 0;

protected:
    ~IPluginBase() = default;
};

// The plug-in's processing part: busses, activation and its state.
class IComponent : public IPluginBase
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000005);

    // May fail: the host then tries the controller classes listed by the factory.
    virtual tresult getControllerClassId(TUID& classId) = 0;
    virtual int32 getBusCount(int32 mediaType, int32 direction) = 0;
    virtual tresult getBusInfo(int32 mediaType, int32 direction, int32 index, BusInfo& info) = 0;
    virtual tresult activateBus(int32 mediaType, int32 direction, int32 index, bool state) = 0;
    virtual tresult setActive(bool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;

protected:
    ~IComponent() = default;
};

} // namespace Morvo::Audio::VST3Host::ABI
