#pragma once

#include "gui/widgets/CWidget.h"
#include "gui/windows/CWindow.h"

#include <cstdint>

namespace Morvo::GUI
{

// An overlapped frame window with clipped children.
class CFrameWindow : public CWindow
{
public:
    bool CreateNativeWindow(ws::WindowId owner) override { return CreateFrameWindow(owner, 0, 0); }
};

// A window whose frame its creator chooses through the generic flags
// (CWindow::EGenericFlags), set before creation.
class CGenericWindow : public CWindow
{
public:
    void SetFlags(uint32_t flags) { m_flags = flags; }
    uint32_t GetFlags() const { return m_flags; }
    bool CreateNativeWindow(ws::WindowId owner) override { return CreateGenericWindow(owner, m_flags); }

private:
    uint32_t m_flags = 0;
};

// A plain child window with no behaviour of its own, to keep a foreign
// window's children apart from the toolkit's.
class CIsolationWidget : public CWidget
{
public:
    using CWidget::Create;
    bool Create(IWidget* parent) override
    {
        return CreateChildWindow(parent ? parent->GetHandle() : nullptr, false, false, 0);
    }
};

} // namespace Morvo::GUI
