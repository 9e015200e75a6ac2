/*
 * Stands in for a hosted plug-in's editor: the window under test calls Open, Idle and Close, which
 * are counted, while the test steers the outcome through the public fields and calls Resize to act
 * as the plug-in.
 */
#pragma once

#include "core/events/CEventProvider.h"
#include "plugin/hosted/IPluginEditor.h"

#include <functional>

namespace PluginHostUiTests
{

// A hosted editor that records what the window asks of it; Open may fail
// and may look around while it opens.
class CFakeEditor : public Morvo::Audio::Plugin::IPluginEditor
{
public:
    explicit CFakeEditor(Morvo::Core::C2DSize size = {320, 240}) : openSize(size) {}

    bool Open(NativeWindow parent) override
    {
        ++opens;
        this->parent = parent;
        if (whileOpening)
            whileOpening();
        if (!opensFine)
            return false;
        isOpen = true;
        // Listeners hear the size before Open returns; a failed Open never gets here and sends
        // none.
        Resize(openSize);
        return true;
    }
    void Close() override
    {
        ++closes;
        isOpen = false;
        // Closing also notifies, with 0 x 0, so a window that still listens must cope with an
        // empty size.
        Resize({0, 0});
    }
    void Idle() override { ++idles; }
    Morvo::Core::C2DSize GetSize() const override { return m_size; }
    Morvo::Core::IEventProvider* GetSizeChangedEvent() const override { return &m_sizeChanged; }

    void Resize(Morvo::Core::C2DSize size)
    {
        m_size = size;
        m_sizeChanged.Notify();
    }

    Morvo::Core::C2DSize openSize;
    bool opensFine = true;
    bool isOpen = false;
    int opens = 0;
    int closes = 0;
    int idles = 0;
    NativeWindow parent = nullptr;
    std::function<void()> whileOpening;

private:
    Morvo::Core::C2DSize m_size;
    mutable Morvo::Core::CEventProvider m_sizeChanged;
};

} // namespace PluginHostUiTests
