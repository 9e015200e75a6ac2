#pragma once

#include "controls/controllers/IParamViewer.h"
#include "controls/drawers/CMultiBitmapLinearDrawer.h"
#include "controls/drawers/GraphicsInvalidation.h"

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/IDrawSurface.h"
#include "graphics/images/CMultiImageDrawer.h"

#include "core/events/TCommand.h"
#include "core/events/TIValue.h"
#include "core/strings/SaturatingToInt.h"

#include <algorithm>

namespace Morvo::DataModel::GUIWidgets
{

// A bar and a thumb riding on the end of its selected part, showing a
// parameter's position. TEntry enumerates the N entries of the three
// catalogs, which a widget state of type TState picks through
// StateToImageIndex. A centre coordinate of -1 is automatic: the middle
// pixel of the bar, or of the largest thumb image. The viewer and the state
// are borrowed and must outlive the object; an instance runs both refreshes
// at the end of its constructor. User-interface thread only.
template <class TEntry, int N, class TState>
class TGUISkinParamLinearMeterGraphics : public Graphics::C2DGraphicsBase
{
public:
    TGUISkinParamLinearMeterGraphics(Controls::IParamViewer& viewer, const Core::TIConstValue<TState>& state)
        : m_viewer(viewer), m_state(state)
    {
        m_bar.GetNormalCatalog().SetCount(N);
        m_bar.GetSelectedCatalog().SetCount(N);
        m_thumb.GetCatalog().SetCount(N);
        m_viewer.GetPositionChangedEvent()->AddListener(m_positionCommand);
        m_viewer.GetReversedChangedEvent().AddListener(m_positionCommand);
        m_state.GetValueChangedEvent()->AddListener(m_stateCommand);
    }

    ~TGUISkinParamLinearMeterGraphics() override
    {
        m_viewer.GetPositionChangedEvent()->RemoveListener(&m_positionCommand);
        m_viewer.GetReversedChangedEvent().RemoveListener(&m_positionCommand);
        m_state.GetValueChangedEvent()->RemoveListener(&m_stateCommand);
    }

    virtual TEntry StateToImageIndex(TState state) const = 0;

    // For the element handler, which loads and fits the bar and the thumb.
    CMultiBitmapLinearDrawer& GetBar() { return m_bar; }
    Graphics::CMultiImageDrawer& GetThumb() { return m_thumb; }
    Graphics::CDynamicImageCatalog& GetThumbCatalog() { return m_thumb.GetCatalog(); }
    // Written directly; -1 is automatic.
    Core::C2DPoint& GetBarCenter() { return m_barCenter; }
    Core::C2DPoint& GetThumbCenter() { return m_thumbCenter; }

    // Where the bar's top-left corner lies, so that the thumb fits before it.
    Core::C2DPoint GetBarOffset() const { return BarOffset(Resolve(m_bar.GetSize())); }

    // The thumb's top-left corner: its centre runs over the bar's inner
    // length less one pixel, from the "before" margin at 0 to the last inner
    // pixel at 1 (rounded in single precision).
    Core::C2DPoint GetThumbPosition() const { return ThumbPosition(Resolve(m_bar.GetSize())); }

    // The size that holds a bar of `barSize` and the thumb at both ends.
    Core::C2DSize ComputeSizeFromBar(const Core::C2DSize& barSize) const
    {
        const CCentres c = Resolve(barSize);
        const Core::C2DSize thumb = m_thumb.GetSize();
        if (m_bar.IsHorizontal())
            return {barSize.width + ThumbOverhang(c),
                    std::max(barSize.height - c.bar.y, thumb.height - c.thumb.y) +
                        std::max(c.thumb.y, c.bar.y)};
        return {std::max(barSize.width - c.bar.x, thumb.width - c.thumb.x) + std::max(c.thumb.x, c.bar.x),
                barSize.height + ThumbOverhang(c)};
    }

    // The bar follows along its axis only; across it keeps its own size.
    void SetSize(const Core::C2DSize& size) override
    {
        C2DGraphicsBase::SetSize(size);
        const Core::C2DSize own = GetSize();
        Core::C2DSize bar = m_bar.GetSize();
        const int overhang = ThumbOverhang(Resolve(bar));
        if (m_bar.IsHorizontal())
            bar.width = std::max(0, own.width - overhang);
        else
            bar.height = std::max(0, own.height - overhang);
        m_bar.SetSize(bar);
    }

    void Draw(Graphics::IDrawSurface* surface) override
    {
        Graphics::IDrawTransform* transform = surface->GetTransform();
        const CCentres c = Resolve(m_bar.GetSize());
        const Core::C2DPoint offset = BarOffset(c);
        transform->Translate(offset.x, offset.y);
        m_bar.Draw(surface);
        transform->Translate(-offset.x, -offset.y);
        const Core::C2DPoint thumb = ThumbPosition(c);
        transform->Translate(thumb.x, thumb.y);
        m_thumb.Draw(surface);
        transform->Translate(-thumb.x, -thumb.y);
    }

    bool HitTest(const Core::C2DPoint& point) const override
    {
        const CCentres c = Resolve(m_bar.GetSize());
        const Core::C2DPoint offset = BarOffset(c);
        if (m_bar.HitTest({point.x - offset.x, point.y - offset.y}))
            return true;
        const Core::C2DPoint thumb = ThumbPosition(c);
        return m_thumb.HitTest({point.x - thumb.x, point.y - thumb.y});
    }

    // The thumb leaves the area beside a bar it overhangs uncovered.
    bool HasTransparency() const override
    {
        const Core::C2DSize bar = m_bar.GetSize();
        const Core::C2DSize whole = ComputeSizeFromBar(bar);
        return m_bar.HasTransparency() || whole.width > bar.width || whole.height > bar.height;
    }

protected:
    void RefreshPosition()
    {
        const CCentres c = Resolve(m_bar.GetSize());
        Invalidate(ThumbRectangle(c));
        m_bar.SetPosition(float(m_viewer.GetPosition()));
        m_bar.SetReversed(m_viewer.IsReversed());
        Invalidate(ThumbRectangle(c));
        Invalidate(BarRectangle(c));
    }

    void RefreshState()
    {
        const int index = int(StateToImageIndex(m_state.GetValue()));
        m_bar.SetImageIndex(index);
        m_thumb.SetIndex(index);
        const CCentres c = Resolve(m_bar.GetSize());
        Invalidate(ThumbRectangle(c));
        Invalidate(BarRectangle(c));
    }

private:
    static int Rounded(float length) { return CoreUtilities::SaturatingToInt(length + 0.5f, 0); }

    // The two centres with -1 resolved, and the largest thumb image: read
    // once per layout, since image sizes are asked of the window system.
    struct CCentres
    {
        Core::C2DPoint bar;
        Core::C2DPoint thumb;
        Core::C2DSize largestThumb;
    };

    CCentres Resolve(const Core::C2DSize& barSize) const
    {
        const Core::C2DSize largest = m_thumb.GetMaxImageSize();
        return {{m_barCenter.x == -1 ? (barSize.width - 1) / 2 : m_barCenter.x,
                 m_barCenter.y == -1 ? (barSize.height - 1) / 2 : m_barCenter.y},
                {m_thumbCenter.x == -1 ? (largest.width - 1) / 2 : m_thumbCenter.x,
                 m_thumbCenter.y == -1 ? (largest.height - 1) / 2 : m_thumbCenter.y},
                largest};
    }

    Core::C2DPoint BarOffset(const CCentres& c) const
    {
        if (m_bar.IsHorizontal())
            return {std::max(0, c.thumb.x - m_bar.GetMarginBefore()), std::max(c.thumb.y, c.bar.y) - c.bar.y};
        return {std::max(c.thumb.x, c.bar.x) - c.bar.x, std::max(0, c.thumb.y - m_bar.GetMarginAfter())};
    }

    Core::C2DPoint ThumbPosition(const CCentres& c) const
    {
        const Core::C2DSize size = m_bar.GetSize();
        const Core::C2DPoint offset = BarOffset(c);
        const int mb = m_bar.GetMarginBefore();
        const int ma = m_bar.GetMarginAfter();
        const float p = m_bar.GetPosition();
        if (m_bar.IsHorizontal())
        {
            const float travel = float(size.width - ma - mb - 1);
            return {Rounded(travel * p) + mb + offset.x - c.thumb.x,
                    std::max(c.thumb.y, c.bar.y) - c.thumb.y};
        }
        const float travel = float(size.height - mb - ma - 1);
        return {std::max(c.thumb.x, c.bar.x) - c.thumb.x,
                Rounded(travel * (1.0f - p)) + ma + offset.y - c.thumb.y};
    }

    // How far the thumb reaches past the bar's two ends along its axis: its
    // extent beyond its centre against the after margin, its centre offset
    // against the before margin; nothing without a thumb image.
    int ThumbOverhang(const CCentres& c) const
    {
        const int mb = m_bar.GetMarginBefore();
        const int ma = m_bar.GetMarginAfter();
        if (m_bar.IsHorizontal())
        {
            if (c.largestThumb.width == 0)
                return 0;
            return std::max(0, m_thumb.GetSize().width - 1 - c.thumb.x - ma) + std::max(0, c.thumb.x - mb);
        }
        if (c.largestThumb.height == 0)
            return 0;
        return std::max(0, m_thumb.GetSize().height - 1 - c.thumb.y - ma) + std::max(0, c.thumb.y - mb);
    }

    Core::C2DRectangle ThumbRectangle(const CCentres& c) const { return {ThumbPosition(c), c.largestThumb}; }
    Core::C2DRectangle BarRectangle(const CCentres& c) const { return {BarOffset(c), m_bar.GetSize()}; }

    void Invalidate(const Core::C2DRectangle& rectangle) const
    {
        Graphics::InvalidateNotifierOf(*this).Notify(rectangle);
    }

    Core::C2DPoint m_barCenter{-1, -1};
    Core::C2DPoint m_thumbCenter{-1, -1};
    CMultiBitmapLinearDrawer m_bar;
    Graphics::CMultiImageDrawer m_thumb;
    Controls::IParamViewer& m_viewer;
    const Core::TIConstValue<TState>& m_state;
    Core::TCommand<TGUISkinParamLinearMeterGraphics> m_positionCommand{
        this, &TGUISkinParamLinearMeterGraphics::RefreshPosition};
    Core::TCommand<TGUISkinParamLinearMeterGraphics> m_stateCommand{
        this, &TGUISkinParamLinearMeterGraphics::RefreshState};
};

} // namespace Morvo::DataModel::GUIWidgets
