/*
 * Connects a plug-in view to a parent window and tracks its size. Open attaches the view, Close
 * removes it, and Detach also ends the frame link made in the constructor. Sizes read from the
 * view or sent through resizeView are clamped, then pass through SetSize, which notifies only on a
 * real change.
 */
#include "pluginhost/vst3/CVST3EditorAdapter.h"

#include <algorithm>

namespace Morvo::Audio::VST3Host
{

namespace
{

// Reversed or oversized rectangles from a plug-in never reach a window.
int HeldViewSide(ABI::int32 from, ABI::int32 to)
{
    // Widened to 64 bits because subtracting two 32-bit edges can overflow. Edges 100 and 40 give
    // -60, held to 0; 0 and 20000 give 16384.
    const auto side = static_cast<ABI::int64>(to) - from;
    return static_cast<int>(std::clamp<ABI::int64>(side, 0, CVST3EditorAdapter::kMaxSide));
}

Core::C2DSize ViewSizeOf(const ABI::ViewRect& rect)
{
    return {HeldViewSide(rect.left, rect.right), HeldViewSide(rect.top, rect.bottom)};
}

} // namespace

CVST3EditorAdapter::CVST3EditorAdapter(ABI::IPlugView* view) : m_view(view)
{
    if (m_view)
        m_view->setFrame(this);
}

CVST3EditorAdapter::~CVST3EditorAdapter()
{
    Detach();
}

bool CVST3EditorAdapter::Open(NativeWindow parent)
{
    if (!m_view || m_view->isPlatformTypeSupported(ABI::kPlatformTypeHWND) != ABI::kResultTrue)
        return false;
    m_parent = parent;
    ReadViewSize();
    const ABI::tresult attached = m_view->attached(parent, ABI::kPlatformTypeHWND);
    // Picks up a size the view settled while attaching; an unchanged size fires nothing.
    ReadViewSize();
    return attached == ABI::kResultOk;
}

void CVST3EditorAdapter::Close()
{
    if (m_parent != nullptr && m_view)
    {
        m_view->removed();
        // Cleared so that a second Close, such as the one from Detach, doesn't call removed again.
        m_parent = nullptr;
    }
    SetSize({0, 0});
}

ABI::tresult CVST3EditorAdapter::resizeView(ABI::IPlugView* view, ABI::ViewRect* newSize)
{
    if (view == nullptr || view != m_view.Get() || newSize == nullptr)
        return ABI::kInvalidArgument;
    SetSize(ViewSizeOf(*newSize));
    return ABI::kResultOk;
}

void CVST3EditorAdapter::Detach()
{
    Close();
    if (m_view)
    {
        // The view may outlive this frame inside the plug-in.
        m_view->setFrame(nullptr);
        m_view.Reset();
    }
}

void CVST3EditorAdapter::SetSize(const Core::C2DSize& size)
{
    if (size == m_size)
        return;
    m_size = size;
    m_sizeChanged.Notify();
}

void CVST3EditorAdapter::ReadViewSize()
{
    ABI::ViewRect rect{};
    if (m_view->getSize(&rect) == ABI::kResultOk)
        SetSize(ViewSizeOf(rect));
}

} // namespace Morvo::Audio::VST3Host
