#pragma once

#include "gui/layout/TBaseWidgetLayoutCell.h"

namespace Morvo::GUI
{

// Lays out a windowless light widget. Besides `IsVisible`/`SetVisible` the
// widget type needs `SetPosition(const C2DPoint&)`, relative to its parent
// light widget, and `GetContentGraphics()` (pointer or reference) whose
// `GetSize()` and `SetSize(const C2DSize&)` are the widget's size.
template <class W>
class TLightWidgetLayoutCell : public TBaseWidgetLayoutCell<W>
{
    using Base = TBaseWidgetLayoutCell<W>;

public:
    TLightWidgetLayoutCell(W* widget, int hMargin, int vMargin, int spacing, Layout::ELayoutType layoutType)
        : Base(widget, detail::Deref(widget->GetContentGraphics()).GetSize(), hMargin, vMargin, spacing,
               layoutType)
    {
    }

    void Measure() override
    {
        this->AdoptNaturalSize(detail::Deref(this->m_widget->GetContentGraphics()).GetSize());
        Base::Measure();
    }

    void Layout(const Core::C2DVector& origin, const Core::C2DVector& position) override
    {
        this->SetPositionField(position);
        this->ShowWidget();
        const Core::C2DVector at = Layout::detail::Sum(origin, this->GetOffset());
        this->m_widget->SetPosition(Core::C2DPoint(at.x, at.y));
        // A cell placed before its first measure (hidden in its group) keeps
        // the widget's natural size for the measure that showing it brings.
        auto& graphics = detail::Deref(this->m_widget->GetContentGraphics());
        this->AdoptNaturalSize(graphics.GetSize());
        graphics.SetSize(Base::NonNegative(this->GetSize()));
        this->LayoutChildren(origin, position);
    }
};

} // namespace Morvo::GUI
