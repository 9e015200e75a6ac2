/*
 * A view without a window of its own, which logs the host's calls and answers them from the shared
 * state. The newest one registers as lastView, through which the hooks read its parent and frame
 * and request resizes.
 */
#include "TestView.h"

#include <cstring>

namespace Morvo::Audio::VST3Host::TestModule
{

TestView::TestView()
{
    State().lastView = this;
}

TestView::~TestView()
{
    // An older view may die after a newer one has registered, which must then stay reachable.
    if (State().lastView == this)
        State().lastView = nullptr;
}

ABI::tresult TestView::isPlatformTypeSupported(ABI::FIDString type)
{
    State().Log("view.isPlatformTypeSupported");
    return type != nullptr && std::strcmp(type, "HWND") == 0 ? ABI::kResultTrue : ABI::kResultFalse;
}

ABI::tresult TestView::attached(void* parent, ABI::FIDString)
{
    State().Log("view.attached");
    m_parent = parent;
    return ABI::kResultOk;
}

ABI::tresult TestView::removed()
{
    State().Log("view.removed");
    m_parent = nullptr;
    return ABI::kResultOk;
}

// The new size is ignored; getSize keeps reporting the configured rectangle.
ABI::tresult TestView::onSize(ABI::ViewRect*)
{
    State().Log("view.onSize");
    return ABI::kResultOk;
}

ABI::tresult TestView::getSize(ABI::ViewRect* size)
{
    State().Log("view.getSize");
    if (size == nullptr || State().getSizeFails)
        return ABI::kResultFalse;
    *size = State().viewRect;
    return ABI::kResultOk;
}

ABI::tresult TestView::setFrame(ABI::IPlugFrame* frame)
{
    State().Log("view.setFrame");
    m_frame = frame;
    return ABI::kResultOk;
}

ABI::tresult TestView::RequestResize(const ABI::ViewRect& rect)
{
    // resizeView takes a non-const pointer, so the host gets a copy.
    ABI::ViewRect copy = rect;
    return m_frame != nullptr ? m_frame->resizeView(this, &copy) : ABI::kResultFalse;
}

} // namespace Morvo::Audio::VST3Host::TestModule
