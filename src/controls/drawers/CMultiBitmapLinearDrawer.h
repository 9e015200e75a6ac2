#pragma once

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/images/CImageCatalog.h"

namespace Morvo::DataModel::GUIWidgets
{

// The bar of a linear meter or slider: a "selected" image revealed over a
// "normal" one of the same shape, over a length proportional to a position
// in [0, 1], filled from the "before" end (the left, or the bottom of a
// vertical bar). Fixed margins at both ends turn selected only when the bar
// is empty or full. Both catalogs hold one entry per widget state; one
// index picks the entry of both. The owner sets the catalogs' count and
// images. User-interface thread only.
class CMultiBitmapLinearDrawer : public Graphics::C2DGraphicsBase
{
public:
    CMultiBitmapLinearDrawer() = default;

    Graphics::CDynamicImageCatalog& GetNormalCatalog() { return m_normal; }
    Graphics::CDynamicImageCatalog& GetSelectedCatalog() { return m_selected; }

    // Every setter redraws the whole bar when the value changes.
    // A non-finite position counts as 0; others are clamped into [0, 1].
    void SetPosition(float position);
    float GetPosition() const { return m_position; }
    void SetImageIndex(int index);
    int GetImageIndex() const { return m_imageIndex; }
    // The owner passes a position its viewer has already reversed.
    void SetReversed(bool reversed);
    bool IsReversed() const { return m_reversed; }
    void SetHorizontal(bool horizontal);
    bool IsHorizontal() const { return m_horizontal; }
    // Negative margins count as 0.
    void SetMarginBefore(int margin);
    int GetMarginBefore() const { return m_marginBefore; }
    void SetMarginAfter(int margin);
    int GetMarginAfter() const { return m_marginAfter; }

    // The largest width and height over every entry of both catalogs.
    Core::C2DSize GetMaxImageSize() const;
    void FitSizeToImages() { SetSize(GetMaxImageSize()); }

    void Draw(Graphics::IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    bool HasTransparency() const override;

private:
    // The region of the catalog's current entry at the same place of the
    // bar, read from `sourceX` across; nothing when it is empty.
    void DrawPiece(Graphics::IDrawSurface* surface, const Graphics::CImageCatalog& catalog,
                   const Core::C2DRectangle& piece, int sourceX) const;
    // The length of the selected part of `length` pixels.
    int FilledLength(int length) const;

    Graphics::CDynamicImageCatalog m_normal;
    Graphics::CDynamicImageCatalog m_selected;
    float m_position = 0.0f;
    int m_imageIndex = 0;
    bool m_reversed = false;
    bool m_horizontal = false;
    int m_marginBefore = 0;
    int m_marginAfter = 0;
    double m_opacity = 1.0;
};

} // namespace Morvo::DataModel::GUIWidgets
