#include "pluginhost/vst2/CVSTEditorAdapter.h"

#include "pluginhost/vst2/abi/VSTCalls.h"
#include "ws/native.h"

#include <algorithm>
#include <cstdint>

namespace Morvo::Audio::VSTHost
{

namespace
{
// A reversed or huge side from a plug-in must not size a window negatively
// or beyond any screen.
int HoldSide(int side)
{
    return std::clamp(side, 0, CVSTEditorAdapter::kMaxSide);
}
} // namespace

CVSTEditorAdapter::CVSTEditorAdapter(Abi::AEffect* effect, bool opaqueParent)
    : m_opaqueParent(opaqueParent), m_effect(effect)
{
}

CVSTEditorAdapter::~CVSTEditorAdapter()
{
    Close();
}

bool CVSTEditorAdapter::CanOpen() const
{
    return m_opaqueParent || ws::native_windows();
}

bool CVSTEditorAdapter::Open(NativeWindow parent)
{
    Close();
    // The window takes the editor's size before the editor is in it.
    UpdateSize();
    void* handed = parent;
    if (!m_opaqueParent)
    {
        m_nativeChild = parent ? ws::create_native_child(static_cast<ws::WindowId>(parent)) : 0;
        if (!m_nativeChild)
            return false;
        handed = reinterpret_cast<void*>(static_cast<uintptr_t>(m_nativeChild));
    }
    m_parent = parent;
    Abi::Dispatch(m_effect, Abi::effEditOpen, 0, 0, handed, 0.0f);
    // Many plug-ins know their size only once open.
    UpdateSize();
    return true;
}

void CVSTEditorAdapter::Close()
{
    if (m_parent)
    {
        Abi::Dispatch(m_effect, Abi::effEditClose);
        m_parent = nullptr;
    }
    // Only once the plug-in has let go of it.
    if (m_nativeChild)
    {
        ws::destroy_native_child(m_nativeChild);
        m_nativeChild = 0;
    }
    SetSize(0, 0);
}

void CVSTEditorAdapter::Idle()
{
    Abi::Dispatch(m_effect, Abi::effIdle);
    // Never to an editor that did not open.
    if (IsOpen())
        Abi::Dispatch(m_effect, Abi::effEditIdle);
    if (m_pollSize)
        UpdateSize();
}

void CVSTEditorAdapter::SetSize(int width, int height)
{
    width = HoldSide(width);
    height = HoldSide(height);
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    // The window follows first, then the native child takes its new area.
    m_sizeChanged.Notify();
    if (m_nativeChild)
        ws::place_native_child(m_nativeChild, static_cast<ws::WindowId>(m_parent));
}

void CVSTEditorAdapter::UpdateSize()
{
    Abi::ERect rect{};
    if (!Abi::GetEditorRect(m_effect, rect))
        return;
    SetSize(int{rect.right} - int{rect.left}, int{rect.bottom} - int{rect.top});
}

} // namespace Morvo::Audio::VSTHost
