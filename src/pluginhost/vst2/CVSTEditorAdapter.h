#pragma once

#include "core/events/CEventProvider.h"
#include "plugin/hosted/IPluginEditor.h"
#include "pluginhost/vst2/abi/VSTInterface.h"

namespace Morvo::Audio::VSTHost
{

// The editor of a hosted VST 2 plug-in, opened inside a parent window that
// the hosted-editor window supplies. A plug-in that takes that window as an
// opaque value gets it as it is; any other gets, as the Linux convention
// has it, the id of a native X11 child window laid over the parent, made
// before effEditOpen and destroyed after effEditClose, so it only opens
// where the window system shows windows natively. Until the plug-in shows that it
// announces its size itself (audioMasterCanDo "sizeWindow" or
// audioMasterSizeWindow, through StopSizePolling), every idle call asks it
// for its rectangle. Sizes are held to 0..kMaxSide each way, whatever the
// plug-in answers. User-interface thread only; the effect is borrowed and
// outlives the adapter.
class CVSTEditorAdapter : public virtual Plugin::IPluginEditor
{
public:
    static constexpr int kMaxSide = 16384;

    CVSTEditorAdapter(Abi::AEffect* effect, bool opaqueParent);
    CVSTEditorAdapter(const CVSTEditorAdapter&) = delete;
    CVSTEditorAdapter& operator=(const CVSTEditorAdapter&) = delete;
    // Closes the editor first.
    ~CVSTEditorAdapter() override;

    // Closes an open editor first; true whatever the plug-in answers, false
    // only when no native child window can be made for it.
    bool Open(NativeWindow parent) override;
    void Close() override;
    void Idle() override;
    Core::C2DSize GetSize() const override { return Core::C2DSize(m_width, m_height); }
    Core::IEventProvider* GetSizeChangedEvent() const override { return &m_sizeChanged; }

    // Stores the size, held to the limits, and fires on a change.
    void SetSize(int width, int height);
    void StopSizePolling() { m_pollSize = false; }
    bool IsPollingSize() const { return m_pollSize; }
    bool IsOpen() const { return m_parent != nullptr; }
    bool TakesOpaqueParent() const { return m_opaqueParent; }
    // Whether Open can succeed on the calling thread.
    bool CanOpen() const;
    // The native child window the plug-in was handed, 0 when none.
    unsigned long GetNativeChild() const { return m_nativeChild; }

private:
    // The plug-in's rectangle, when it hands one out.
    void UpdateSize();

    bool m_pollSize = true;
    const bool m_opaqueParent;
    Abi::AEffect* m_effect;
    mutable Core::CEventProvider m_sizeChanged;
    int m_width = 0;
    int m_height = 0;
    NativeWindow m_parent = nullptr;
    unsigned long m_nativeChild = 0;
};

} // namespace Morvo::Audio::VSTHost
