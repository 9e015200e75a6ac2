#pragma once

#include "gui/layout/TBaseWidgetLayoutCell.h"

namespace Morvo::GUI
{

// Lays out a native child widget. Besides `IsVisible`/`SetVisible` the
// widget type needs `SetPosition(const C2DPoint&)` in its parent's client
// coordinates, `GetSize()` (outer size), `SetSize(const C2DSize&)`,
// `GetClientArea()` (a C2DRectangle inside the outer box) and `GetParent()`
// (null without a parent widget, else something with `GetClientArea()`).
template <class W>
class TWidgetLayoutCell : public TBaseWidgetLayoutCell<W>
{
    using Base = TBaseWidgetLayoutCell<W>;

public:
    TWidgetLayoutCell(W* widget, int hMargin, int vMargin, int spacing, Layout::ELayoutType layoutType)
        : Base(widget, widget->GetSize(), hMargin, vMargin, spacing, layoutType)
    {
    }

    // An automatic dimension also takes the frame right of and below the
    // client area, since the content fills the client area only.
    void Measure() override
    {
        this->AdoptNaturalSize(this->m_widget->GetSize());
        if (!this->IsDirty())
            return;
        Base::Measure();

        const Core::C2DRectangle client = this->m_widget->GetClientArea();
        const Core::C2DSize outer = this->m_widget->GetSize();
        const Core::C2DSize size = this->GetSize();
        Core::C2DSize proposed = size;
        if (this->IsAutoWidth())
            proposed.width = Layout::detail::ClampToInt(static_cast<long long>(size.width) + outer.width -
                                                        client.x - client.width);
        if (this->IsAutoHeight())
            proposed.height = Layout::detail::ClampToInt(static_cast<long long>(size.height) + outer.height -
                                                         client.y - client.height);
        this->SetSize(proposed);
        this->GetDirtyFlag().ClearDirty();
    }

    void Layout(const Core::C2DVector& origin, const Core::C2DVector& position) override
    {
        this->SetPositionField(position);
        this->ShowWidget();
        Core::C2DVector at = origin;
        if (auto* parent = this->m_widget->GetParent())
        {
            const Core::C2DRectangle client = detail::Deref(parent).GetClientArea();
            at = Layout::detail::Sum(at, Core::C2DVector(-client.x, -client.y));
        }
        at = Layout::detail::Sum(at, this->GetOffset());
        this->m_widget->SetPosition(Core::C2DPoint(at.x, at.y));
        // A cell placed before its first measure (hidden in its group) keeps
        // the widget's natural size for the measure that showing it brings.
        this->AdoptNaturalSize(this->m_widget->GetSize());
        this->m_widget->SetSize(Base::NonNegative(this->GetSize()));
        this->LayoutChildren(origin, position);
    }
};

} // namespace Morvo::GUI
