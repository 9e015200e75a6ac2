#pragma once

#include "pluginhost/vst3/abi/IEditController.h"
#include "pluginhost/vst3/abi/IPlugView.h"

// The test module's configuration and records, reached by the tests through
// the module's "TestModuleHooks" export. A controller copies the parameter
// configuration when it is created; the triggers act on the controller and
// the view created last.
namespace Morvo::Audio::VST3Host::TestModule
{

inline constexpr ABI::TUID kControllerClassId = ABI::MakeTUID(0x7E570000, 0x00000000, 0x00000000, 0x0000C001);
inline constexpr const char* kHooksProcName = "TestModuleHooks";

struct TestParameter
{
    ABI::ParamID id = 0;
    const char16_t* title = u"";
    const char16_t* units = u"";
    ABI::int32 stepCount = 0;
    double defaultNormalized = 0.0;
    ABI::int32 flags = ABI::ParameterInfo::kCanAutomate;
    // Plain values run linearly from min at 0 to max at 1.
    double min = 0.0;
    double max = 1.0;
    // getParameterInfo answers kResultFalse.
    bool failInfo = false;
    // The title fills all 128 units without a terminator.
    bool unterminatedTitle = false;
    // getParamStringByValue answers kResultFalse; else "%.1f" of the plain
    // value, or 128 'x' without a terminator.
    bool noText = false;
    bool unterminatedText = false;
};

class ITestModuleHooks
{
public:
    // Back to no parameters, an accepting view of (0, 0)-(0, 0), an empty log.
    virtual void Reset() = 0;
    virtual void AddParameter(const TestParameter& parameter) = 0;
    // What getParameterCount answers instead of the number added.
    virtual void SetParameterCount(int count) = 0;
    // setParamNormalized reports the value back through performEdit.
    virtual void SetEchoPerformEdit(bool echo) = 0;

    // Every call on controllers and views, by operation name; views' calls
    // are prefixed "view.".
    virtual void ClearCalls() = 0;
    virtual int GetCallCount() const = 0;
    virtual int CountCalls(const char* operation) const = 0;

    // Through the handler of the last controller; kResultFalse without one.
    virtual ABI::tresult BeginEdit(ABI::ParamID id) = 0;
    virtual ABI::tresult PerformEdit(ABI::ParamID id, double normalizedValue) = 0;
    virtual ABI::tresult EndEdit(ABI::ParamID id) = 0;

    virtual void SetViewRect(const ABI::ViewRect& rect) = 0;
    virtual void SetGetSizeFails(bool fails) = 0;
    // Through the frame of the last view; kResultFalse without one.
    virtual ABI::tresult ResizeView(const ABI::ViewRect& rect) = 0;
    virtual void* GetAttachedParent() const = 0;
    virtual ABI::IPlugFrame* GetFrame() const = 0;

    // Module objects alive: factories, controllers, views.
    virtual int GetLiveObjects() const = 0;

protected:
    ~ITestModuleHooks() = default;
};

using HooksProc = ITestModuleHooks* (*)();

} // namespace Morvo::Audio::VST3Host::TestModule
