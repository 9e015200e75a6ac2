#pragma once

#include "core/containers/C2DGeometry.h"
#include "core/serialization/ISerializable.h"

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::Audio::Plugin
{

class IPluginGUIConnections;

// The plug-in's editor as the host adapter drives it. Its serialisable side
// is the editor's own part of the plug-in state.
class IPluginGUI : public virtual Serialization::ISerializable
{
public:
    // A native window of the platform, opaque here.
    using NativeWindow = void*;

    // Detaches from the current plug-in and attaches to `connections` (null:
    // detached). The block is borrowed.
    virtual void SetPlugin(IPluginGUIConnections* connections) = 0;
    // False for a null parent.
    virtual bool Open(NativeWindow parent) = 0;
    virtual void Close() = 0;
    virtual void Show(bool visible) = 0;
    virtual void SetPosition(const Core::C2DRectangle& bounds) = 0;
    virtual void Redraw() = 0;
    virtual Core::C2DSize GetSize() const = 0;
    virtual const char* GetText() const = 0;
    virtual NativeWindow GetWindowHandle() const = 0;
    virtual Core::IEventProvider* GetSizeChangedEvent() = 0;
    // Fired when the editor's part of the state changed.
    virtual Core::IEventProvider* GetStateChangedEvent() = 0;
    virtual double GetOpacity() const = 0;
    virtual Core::IEventProvider* GetSkinEvent() = 0;
    virtual void DisableSkin() = 0;
    virtual void EnableSkin() = 0;
    // Around every read of the plug-in state, on the reading thread.
    virtual void BeginStateLoad() = 0;
    virtual void EndStateLoad() = 0;
};

} // namespace Morvo::Audio::Plugin
