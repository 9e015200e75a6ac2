/*
 * Paints a bar as four adjoining pieces: a margin, the filled part, the unfilled part and another
 * margin. The setters normalise their input, compare it with the stored value and ask for a redraw
 * only on a real change. Draw then derives the piece lengths afresh from the size, the margins and
 * the position, and picks one of the two catalogs for each piece. The same image index and opacity
 * apply to all four, so the catalogs need matching entries.
 */
#include "controls/drawers/CMultiBitmapLinearDrawer.h"

#include "graphics/images/MaskLevel.h"

#include "core/strings/SaturatingToInt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// trunc(length * position + 0.5) in single precision, as the bar's fill
// has always been rounded; the position is finite by then.
int RoundedLength(int length, float position)
{
    // Adding a half before the cut rounds halves up: 101 pixels at 0.5 give 51.0 and so 51, while
    // 100 at 0.333 give 33.8 and so 33.
    return CoreUtilities::SaturatingToInt(float(length) * position + 0.5f, 0);
}

} // namespace

void CMultiBitmapLinearDrawer::SetPosition(float position)
{
    // Made finite here, so no integer conversion below ever sees a NaN.
    position = std::isfinite(position) ? std::clamp(position, 0.0f, 1.0f) : 0.0f;
    // Compared after clamping, so going from 1.5 to 2.0 is no change. Infinity has become 0 by
    // now, which empties the bar instead of filling it.
    if (position == m_position)
        return;
    m_position = position;
    InvalidateAll();
}

void CMultiBitmapLinearDrawer::SetImageIndex(int index)
{
    if (index == m_imageIndex)
        return;
    m_imageIndex = index;
    InvalidateAll();
}

void CMultiBitmapLinearDrawer::SetReversed(bool reversed)
{
    if (reversed == m_reversed)
        return;
    // The stored position stays as it is; Draw reacts by exchanging the roles of the two catalogs.
    m_reversed = reversed;
    InvalidateAll();
}

void CMultiBitmapLinearDrawer::SetHorizontal(bool horizontal)
{
    if (horizontal == m_horizontal)
        return;
    m_horizontal = horizontal;
    InvalidateAll();
}

void CMultiBitmapLinearDrawer::SetMarginBefore(int margin)
{
    // Clamped before the comparison, so -5 on a margin of 0 causes no redraw.
    margin = std::max(margin, 0);
    if (margin == m_marginBefore)
        return;
    m_marginBefore = margin;
    InvalidateAll();
}

void CMultiBitmapLinearDrawer::SetMarginAfter(int margin)
{
    margin = std::max(margin, 0);
    if (margin == m_marginAfter)
        return;
    m_marginAfter = margin;
    InvalidateAll();
}

Core::C2DSize CMultiBitmapLinearDrawer::GetMaxImageSize() const
{
    Core::C2DSize largest;
    for (const Graphics::CImageCatalog* catalog : {&m_normal, &m_selected})
        for (int i = 0; i < catalog->GetCount(); ++i)
        {
            // Width and height are maximised separately, so the result may match no single image:
            // 100x20 and 40x60 give 100x60.
            const Core::C2DSize size = catalog->GetImageSize(i);
            largest.width = std::max(largest.width, size.width);
            largest.height = std::max(largest.height, size.height);
        }
    return largest;
}

int CMultiBitmapLinearDrawer::FilledLength(int length) const
{
    // Single precision can round a very large length upwards, so the clamp keeps the unfilled part
    // from getting a negative length.
    return std::clamp(RoundedLength(length, m_position), 0, length);
}

void CMultiBitmapLinearDrawer::DrawPiece(Graphics::IDrawSurface* surface,
                                         const Graphics::CImageCatalog& catalog,
                                         const Core::C2DRectangle& piece, int sourceX) const
{
    if (piece.IsEmpty())
        return;
    // The source row equals the destination row, so only the horizontal source can be shifted by
    // the caller.
    catalog.DrawPart(m_imageIndex, surface, {sourceX, piece.y, piece.width, piece.height}, {piece.x, piece.y},
                     m_opacity);
}

void CMultiBitmapLinearDrawer::Draw(Graphics::IDrawSurface* surface)
{
    const Core::C2DSize size = GetSize();
    // Exact comparison works because SetPosition clamps to exactly 0 and 1. It is not the same as
    // a fill of no pixels: 0.001 of 100 pixels rounds to 0, yet the bar counts as not empty.
    const bool empty = m_position == 0.0f;
    const bool full = m_position == 1.0f;
    const Graphics::CImageCatalog& fill = m_reversed ? m_normal : m_selected;
    const Graphics::CImageCatalog& rest = m_reversed ? m_selected : m_normal;
    // The "before" margin turns selected once the bar is not empty, the
    // "after" one only when it is full; reversal swaps both.
    const Graphics::CImageCatalog& before = (m_reversed ? empty : !empty) ? m_selected : m_normal;
    const Graphics::CImageCatalog& after = (m_reversed ? !full : full) ? m_selected : m_normal;
    // Margins wider than the bar leave no inner length, never a negative one.
    const int mb = int(std::min<int64_t>(m_marginBefore, m_horizontal ? size.width : size.height));
    // The before margin takes its share first. On a 100-pixel bar, margins of 70 and 50 become 70
    // and 30, leaving an inner length of 0.
    const int ma = int(std::min<int64_t>(m_marginAfter, (m_horizontal ? size.width : size.height) - mb));
    if (m_horizontal)
    {
        const int length = size.width - mb - ma;
        const int u = FilledLength(length);
        // With a 120-pixel image, a 100-pixel bar and a before margin of 10, the fill is read from
        // column 30. Equal widths give column 10, the same place as on the bar.
        const int imageWidth = fill.GetImageSize(m_imageIndex).width;
        DrawPiece(surface, before, {0, 0, mb, size.height}, 0);
        // The fill is read from the image's right-hand part when the image
        // is wider than the bar.
        DrawPiece(surface, fill, {mb, 0, u, size.height}, int(int64_t(mb) + imageWidth - size.width));
        DrawPiece(surface, rest, {mb + u, 0, length - u, size.height}, mb + u);
        DrawPiece(surface, after, {size.width - ma, 0, ma, size.height}, size.width - ma);
    }
    else
    {
        // Pieces run from the top down, starting with the after margin. For height 100, before 10,
        // after 20 and position 0.5, the length is 70 and the fill 35, so the pieces start at 0,
        // 20, 55 and 90.
        const int length = size.height - ma - mb;
        const int u = FilledLength(length);
        DrawPiece(surface, after, {0, 0, size.width, ma}, 0);
        DrawPiece(surface, rest, {0, ma, size.width, length - u}, 0);
        DrawPiece(surface, fill, {0, ma + length - u, size.width, u}, 0);
        DrawPiece(surface, before, {0, size.height - mb, size.width, mb}, 0);
    }
}

bool CMultiBitmapLinearDrawer::HitTest(const Core::C2DPoint& point) const
{
    const Core::C2DSize image = m_normal.GetImageSize(m_imageIndex);
    const bool selected = m_horizontal ? point.x < RoundedLength(image.width, m_position)
                                       : point.y >= RoundedLength(image.height, m_position);
    const Graphics::CImageCatalog& catalog = selected ? m_selected : m_normal;
    return catalog.HitTest(m_imageIndex, point, Graphics::kMaskThreshold, {0, 0});
}

bool CMultiBitmapLinearDrawer::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

bool CMultiBitmapLinearDrawer::HasTransparency() const
{
    // Either image is enough, since a partly filled bar shows both.
    return m_normal.IsTransparent(m_imageIndex) || m_selected.IsTransparent(m_imageIndex);
}

} // namespace Morvo::DataModel::GUIWidgets
