#pragma once

#include "pluginhost/vst3/abi/FUnknown.h"

namespace Morvo::Audio::VST3Host::ABI
{

// Named values of a message; names are ASCII.
class IAttributeList : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000040);

    using AttrID = const char*;

    virtual tresult setInt(AttrID id, int64 value) = 0;
    virtual tresult getInt(AttrID id, int64& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    // Null-terminated UTF-16.
    virtual tresult setString(AttrID id, const TChar* text) = 0;
    // Copies into text, sizeInBytes long, always terminated when it has room.
    virtual tresult getString(AttrID id, TChar* text, uint32 sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    // The data stays valid until the attribute changes or the list goes.
    virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;

protected:
    ~IAttributeList() = default;
};

class IMessage : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000041);

    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    virtual IAttributeList* getAttributes() = 0;

protected:
    ~IMessage() = default;
};

// Lets a component and its controller talk through messages.
class IConnectionPoint : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000042);

    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;

protected:
    ~IConnectionPoint() = default;
};

// The context handed to initialize: the host's name and the objects it
// creates for the plug-in (messages and attribute lists).
class IHostApplication : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000043);

    virtual tresult getName(String128 name) = 0;
    // classId and interfaceId name the same interface: IMessage or
    // IAttributeList; *object gets one reference for the caller.
    virtual tresult createInstance(const TUID& classId, const TUID& interfaceId, void** object) = 0;

protected:
    ~IHostApplication() = default;
};

} // namespace Morvo::Audio::VST3Host::ABI
