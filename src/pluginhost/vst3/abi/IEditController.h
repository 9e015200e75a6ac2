#pragma once

#include "pluginhost/vst3/abi/IComponent.h"
#include "pluginhost/vst3/abi/IParameterChanges.h"

namespace Morvo::Audio::VST3Host::ABI
{

class IBStream;
class IPlugView;

struct ParameterInfo
{
    enum EFlags : int32
    {
        kCanAutomate = 1,
        kIsProgramChange = 0x8000,
        kIsBypass = 0x10000,
    };

    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // 0: continuous, 1: two states, n: n + 1 states.
    int32 stepCount;
    ParamValue defaultNormalizedValue;
    int32 unitId;
    int32 flags;
};
static_assert(sizeof(ParameterInfo) == 792);

// Set on a controller by the host: the plug-in reports its own editor's
// gestures and value changes through it.
class IComponentHandler : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000020);

    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue normalizedValue) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32 flags) = 0;

protected:
    ~IComponentHandler() = default;
};

class IComponentHandler2 : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000021);

    virtual tresult setDirty(bool state) = 0;
    virtual tresult requestOpenEditor(FIDString name) = 0;
    virtual tresult startGroupEdit() = 0;
    virtual tresult finishGroupEdit() = 0;

protected:
    ~IComponentHandler2() = default;
};

// The plug-in's parameters and editor. Values cross as normalised 0..1;
// plain values are the plug-in's own units.
class IEditController : public IPluginBase
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000007);

    virtual tresult setComponentState(IBStream* state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 index, ParameterInfo& info) = 0;
    virtual tresult getParamStringByValue(ParamID id, ParamValue normalizedValue, String128 text) = 0;
    virtual tresult getParamValueByString(ParamID id, const TChar* text, ParamValue& normalizedValue) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue normalizedValue) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    // A new view with one reference for the caller, or null; name "editor".
    virtual IPlugView* createView(FIDString name) = 0;

protected:
    ~IEditController() = default;
};

enum EKnobMode : int32
{
    kCircularMode = 0,
    kRelativeCircularMode = 1,
    kLinearMode = 2,
};

class IEditController2 : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000008);

    virtual tresult setKnobMode(int32 mode) = 0;

protected:
    ~IEditController2() = default;
};

// MIDI controllers mapped onto parameters. Channels count from 0;
// controller 128 is channel pressure, 129 pitch bend.
class IMidiMapping : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000009);

    virtual tresult getMidiControllerAssignment(int32 busIndex, int16 channel, int16 controller,
                                                ParamID& id) = 0;

protected:
    ~IMidiMapping() = default;
};

} // namespace Morvo::Audio::VST3Host::ABI
