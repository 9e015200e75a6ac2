#pragma once

#include "core/containers/IConst2DSize.h"

namespace Morvo::Audio::Plugin
{

// A hosted plug-in's own editor window. The size-changed event fires on
// every change of its size.
class IPluginEditor : public virtual Core::IConst2DSize
{
public:
    // A native window of the platform, opaque here.
    using NativeWindow = void*;

    virtual bool Open(NativeWindow parent) = 0;
    // The size becomes 0 x 0.
    virtual void Close() = 0;
    // Called regularly while the editor is open.
    virtual void Idle() = 0;
    ~IPluginEditor() override = default;
};

} // namespace Morvo::Audio::Plugin
