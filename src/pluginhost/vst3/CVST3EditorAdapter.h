#pragma once

#include "core/events/CEventProvider.h"
#include "plugin/hosted/IPluginEditor.h"
#include "pluginhost/vst3/TVST3Object.h"
#include "pluginhost/vst3/TVST3Ptr.h"
#include "pluginhost/vst3/abi/IPlugView.h"

namespace Morvo::Audio::VST3Host
{

// A hosted plug-in's view as the framework's editor, and the view's frame.
// The size follows the view (on opening and when it asks to be resized)
// and fires the size-changed event on every change; the adapter resizes no
// window itself. Runs on the user-interface thread; references may be
// added and released on any.
class CVST3EditorAdapter : public Plugin::IPluginEditor, public TVST3Object<ABI::IPlugFrame>
{
public:
    // A side of a view is held to 0..kMaxSide.
    static constexpr int kMaxSide = 16384;

    // Takes a reference on the view and becomes its frame; created with one
    // reference.
    explicit CVST3EditorAdapter(ABI::IPlugView* view);

    bool Open(NativeWindow parent) override;
    void Close() override;
    void Idle() override {}
    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider* GetSizeChangedEvent() const override { return &m_sizeChanged; }

    ABI::tresult resizeView(ABI::IPlugView* view, ABI::ViewRect* newSize) override;

    // Closes, unhooks and releases the view; Open then answers false.
    void Detach();

protected:
    ~CVST3EditorAdapter() override;

private:
    void SetSize(const Core::C2DSize& size);
    void ReadViewSize();

    TVST3Ptr<ABI::IPlugView> m_view;
    NativeWindow m_parent = nullptr;
    Core::C2DSize m_size;
    mutable Core::CEventProvider m_sizeChanged;
};

} // namespace Morvo::Audio::VST3Host
