#pragma once

#include "pluginhost/vst3/abi/FUnknown.h"

namespace Morvo::Audio::VST3Host::ABI
{

// The one platform type the host offers: the window system's opaque
// native window handle.
inline constexpr const char* kPlatformTypeHWND = "HWND";

struct ViewRect
{
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};
static_assert(sizeof(ViewRect) == 16);

class IPlugFrame;

// The plug-in's editor view, embedded into a parent window of the host.
class IPlugView : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000030);

    // kResultTrue when the view can attach to a parent of that type.
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    virtual tresult attached(void* parent, FIDString type) = 0;
    virtual tresult removed() = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;

protected:
    ~IPlugView() = default;
};

// The host side of a view, through which the view asks to be resized.
class IPlugFrame : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000031);

    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;

protected:
    ~IPlugFrame() = default;
};

} // namespace Morvo::Audio::VST3Host::ABI
