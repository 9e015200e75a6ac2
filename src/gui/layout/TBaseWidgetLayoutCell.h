#pragma once

#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/detail/Axes.h"

namespace Morvo::GUI
{

namespace detail
{

// Widgets hand out related objects by pointer or by reference.
template <class T>
T& Deref(T& object)
{
    return object;
}

template <class T>
T& Deref(T* object)
{
    return *object;
}

} // namespace detail

// What both widget cells share: the widget (borrowed; it must outlive the
// cell), the visibility its owner wants, and the natural size adopted at the
// first measure. The widget type needs `IsVisible() const` and
// `SetVisible(bool)`. The children of the cell are laid out in the widget's
// own coordinates.
template <class W>
class TBaseWidgetLayoutCell : public Layout::CGroupLayoutCell
{
public:
    // Starts at the widget's size: `size` is the preferred size and
    // automatic sizing is off.
    TBaseWidgetLayoutCell(W* widget, const Core::C2DSize& size, int hMargin, int vMargin, int spacing,
                          Layout::ELayoutType layoutType)
        : CGroupLayoutCell(size, hMargin, vMargin, spacing, layoutType), m_widget(widget),
          m_widgetVisible(widget->IsVisible())
    {
        CBaseGroupLayoutCell::SetAutoSize(false);
    }

    // Shows the widget when `visible` and the cell is displayed in its tree.
    virtual void SetWidgetVisible(bool visible)
    {
        m_widgetVisible = visible;
        m_widget->SetVisible(visible && IsDisplayedInTree());
    }
    virtual bool IsWidgetVisible() const { return m_widgetVisible; }

    void SetPreferredSize(const Core::C2DSize& size) override
    {
        m_preferredSizeGiven = true;
        CGroupLayoutCell::SetPreferredSize(size);
    }

    W* GetWidget() const { return m_widget; }

    // A childless widget cell stays its widget's size, automatic or not.
    bool KeepsOwnSizeWhileEmpty() const override { return true; }

protected:
    // The first measure takes the widget's size as preferred size and keeps
    // it. Stored without a relayout: the measure that asks is running.
    void AdoptNaturalSize(const Core::C2DSize& size)
    {
        if (m_preferredSizeGiven)
            return;
        m_preferredSizeGiven = true;
        StorePreferredSize(size);
    }

    void ShowWidget() { m_widget->SetVisible(IsDisplayedInTree() && m_widgetVisible); }

    // A negative share of spare space must not reach the widget.
    static Core::C2DSize NonNegative(const Core::C2DSize& size)
    {
        return {size.width < 0 ? 0 : size.width, size.height < 0 ? 0 : size.height};
    }

    // The group pass with the widget's top-left corner as origin; the origin
    // received stays the stored one.
    void LayoutChildren(const Core::C2DVector& origin, const Core::C2DVector& position)
    {
        const Core::C2DVector offset = GetOffset();
        const Core::C2DVector inWidget(Layout::detail::ClampToInt(-static_cast<long long>(offset.x)),
                                       Layout::detail::ClampToInt(-static_cast<long long>(offset.y)));
        CGroupLayoutCell::Layout(inWidget, position);
        StoreOrigin(origin);
    }

    W* m_widget;

private:
    bool m_preferredSizeGiven = false;
    bool m_widgetVisible;
};

} // namespace Morvo::GUI
