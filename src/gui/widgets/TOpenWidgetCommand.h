#pragma once

#include "core/events/ICommand.h"
#include "gui/widgets/ILightWidget.h"
#include "gui/widgets/IWidget.h"
#include "gui/widgets/IWindow.h"

namespace Morvo::GUI
{

namespace detail
{

// The child-creation operation that matches the parent's kind.
inline bool CreateChildIn(IChildCreate& child, ILightWidget* parent)
{
    return child.CreateInWidget(parent);
}
inline bool CreateChildIn(IChildCreate& child, IWidget* parent)
{
    return child.Create(parent);
}
inline bool CreateChildIn(IChildCreate& child, IWindow* parent)
{
    return child.CreateInWindow(parent);
}

// Creates the key inside the parent and shows it; a key that cannot create
// itself is left alone.
template <class K, class P>
bool OpenChild(K* key, P* parent)
{
    auto* child = dynamic_cast<IChildCreate*>(key);
    if (!child || !CreateChildIn(*child, parent))
        return false;
    if (auto* shown = dynamic_cast<IObject*>(key))
        shown->SetVisible(true);
    return true;
}

} // namespace detail

// Opens a top-level window inside its parent (a light widget's host, a
// native widget or a window). Both pointers are borrowed.
template <class P>
class TOpenWindowCommand : public Core::ICommand
{
public:
    TOpenWindowCommand(IWindow* window, P* parent) : m_window(window), m_parent(parent) {}
    void Execute() override { detail::OpenChild(m_window, m_parent); }

private:
    IWindow* m_window;
    P* m_parent;
};

// Opens a native widget inside its parent, then puts it just before `before`
// (the widget of the element closed last, when there was one) so that the
// document order is the z-order. All pointers are borrowed.
template <class P>
class TOpenWidgetCommand : public Core::ICommand
{
public:
    TOpenWidgetCommand(IWidget* widget, P* parent, IWidget* before)
        : m_widget(widget), m_parent(parent), m_before(before)
    {
    }
    void Execute() override
    {
        if (detail::OpenChild(m_widget, m_parent) && m_before && m_before != m_widget)
            m_widget->MoveBefore(m_before);
    }

private:
    IWidget* m_widget;
    P* m_parent;
    IWidget* m_before;
};

} // namespace Morvo::GUI
