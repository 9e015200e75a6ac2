#include "pluginhost/vst2/CVSTEditorAdapter.h"

#include "pluginhost/vst2/abi/VSTCalls.h"

#include <algorithm>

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

CVSTEditorAdapter::CVSTEditorAdapter(Abi::AEffect* effect) : m_effect(effect) {}

CVSTEditorAdapter::~CVSTEditorAdapter()
{
    Close();
}

bool CVSTEditorAdapter::Open(NativeWindow parent)
{
    Close();
    UpdateSize();
    m_parent = parent;
    Abi::Dispatch(m_effect, Abi::effEditOpen, 0, 0, parent, 0.0f);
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
    SetSize(0, 0);
}

void CVSTEditorAdapter::Idle()
{
    Abi::Dispatch(m_effect, Abi::effIdle);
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
    m_sizeChanged.Notify();
}

void CVSTEditorAdapter::UpdateSize()
{
    Abi::ERect rect{};
    if (!Abi::GetEditorRect(m_effect, rect))
        return;
    SetSize(int{rect.right} - int{rect.left}, int{rect.bottom} - int{rect.top});
}

} // namespace Morvo::Audio::VSTHost
