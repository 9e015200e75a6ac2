/*
 * Builds a resizable frame from nine image pieces. SetSize reads the image sizes and works out a
 * position and size for each piece; Draw and HitTest then use those stored rectangles, so a
 * changed image keeps its old place until the next SetSize. The fill mode goes to the five pieces
 * that grow, while the corners are left out. Transparency is judged from the images alone,
 * counting missing ones as holes.
 */
#include "controls/widgets/CImageGroupBoxGraphics.h"

#include "graphics/draw/DrawFunctions.h"
#include "graphics/draw/IDrawSurface.h"

#include <algorithm>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// The pieces that grow, in the order they take a new fill mode.
constexpr int kGrownPieces[] = {1, 7, 3, 5, 4};
constexpr int kCentre = 4;

} // namespace

CImageGroupBoxGraphics::CImageGroupBoxGraphics()
{
    for (int piece : kGrownPieces)
        m_pieces[size_t(piece)].SetFillMode(m_fillMode);
}

void CImageGroupBoxGraphics::SetNormalImage(int piece, const Graphics::ISharedBitmap& image,
                                            const Graphics::ISharedBitmap* mask)
{
    if (piece < 0 || piece >= kPiecesCount)
        return;
    m_pieces[size_t(piece)].SetNormalImage(image, mask);
    InvalidateAll();
}

void CImageGroupBoxGraphics::SetAlphaImage(int piece, const Graphics::ISharedBitmap& image,
                                           const Graphics::ISharedBitmap* mask, int alpha)
{
    if (piece < 0 || piece >= kPiecesCount)
        return;
    m_pieces[size_t(piece)].SetAlphaImage(image, mask, alpha);
    InvalidateAll();
}

void CImageGroupBoxGraphics::SetFillMode(int mode)
{
    const bool changed = mode != m_fillMode;
    m_fillMode = mode;
    // The pieces receive the mode even when it is unchanged; just the redraw depends on a change.
    for (int piece : kGrownPieces)
        m_pieces[size_t(piece)].SetFillMode(mode);
    if (changed)
        InvalidateAll();
}

// Before the first SetSize the rectangle has no size, and an index out of range gives a default
// one.
Core::C2DRectangle CImageGroupBoxGraphics::GetPieceRectangle(int piece) const
{
    if (piece < 0 || piece >= kPiecesCount)
        return {};
    return {m_positions[size_t(piece)], m_sizes[size_t(piece)]};
}

void CImageGroupBoxGraphics::SetSize(const Core::C2DSize& size)
{
    C2DGraphicsBase::SetSize(size);
    const int w = GetSize().width;
    const int h = GetSize().height;
    std::array<Core::C2DSize, kPiecesCount> s;
    for (size_t i = 0; i < s.size(); ++i)
    {
        s[i] = m_pieces[i].GetImageSize();
        m_pieces[i].SetSize(s[i]);
    }
    // Each edge spans the room between its own two corners, the centre the
    // room between the edges: unequal images may leave gaps or overlap.
    m_positions = {Core::C2DPoint(0, 0),
                   {s[0].width, 0},
                   {w - s[2].width, 0},
                   {0, s[0].height},
                   {s[3].width, s[1].height},
                   {w - s[5].width, s[2].height},
                   {0, h - s[6].height},
                   {s[6].width, h - s[7].height},
                   {w - s[8].width, h - s[8].height}};
    // Corners keep their image size, and the edges replace one dimension. In a box 100 wide with
    // top corners 10 and 15 wide, the top edge starts at 10 and is 75 wide. A box smaller than its
    // corners gives 0, never a negative size, and Draw skips such a piece.
    m_sizes = s;
    m_sizes[1].width = std::max(0, w - s[0].width - s[2].width);
    m_sizes[3].height = std::max(0, h - s[0].height - s[6].height);
    m_sizes[4] = {std::max(0, w - s[3].width - s[5].width), std::max(0, h - s[1].height - s[7].height)};
    m_sizes[5].height = std::max(0, h - s[2].height - s[8].height);
    m_sizes[7].width = std::max(0, w - s[6].width - s[8].width);
    for (size_t i = 0; i < m_pieces.size(); ++i)
        m_pieces[i].SetSize(m_sizes[i]);
}

void CImageGroupBoxGraphics::Draw(Graphics::IDrawSurface* surface)
{
    for (size_t i = 0; i < m_pieces.size(); ++i)
    {
        const Core::C2DRectangle rectangle(m_positions[i], m_sizes[i]);
        if (rectangle.IsEmpty())
            continue;
        surface->SaveState();
        // The clip is in box coordinates, so it has to come before the translation that lets the
        // piece draw from its own origin. Saving and restoring keeps both from reaching the next
        // piece.
        Graphics::ClipToRectangle(surface, rectangle);
        if (!Graphics::IsClipEmpty(surface))
        {
            surface->GetTransform()->Translate(rectangle.x, rectangle.y);
            m_pieces[i].Draw(surface);
        }
        surface->RestoreState();
    }
}

bool CImageGroupBoxGraphics::HitTest(const Core::C2DPoint& point) const
{
    for (size_t i = 0; i < m_pieces.size(); ++i)
    {
        const Core::C2DRectangle rectangle(m_positions[i], m_sizes[i]);
        // The piece is asked in its own coordinates. A refusal does not end the search, since
        // pieces may overlap and a later one can still accept the point.
        if (Core::C2DRectangle::Contains(point, rectangle) &&
            m_pieces[i].HitTest({point.x - rectangle.x, point.y - rectangle.y}))
            return true;
    }
    return false;
}

bool CImageGroupBoxGraphics::SetOpacity(double opacity)
{
    bool all = true;
    // The call stands left of && so that each piece receives the opacity even after an earlier one
    // has returned false.
    for (Graphics::CImageGraphics& piece : m_pieces)
        all = piece.SetOpacity(opacity) && all;
    return all;
}

// The index is not checked here; callers must pass 0 to 8.
bool CImageGroupBoxGraphics::IsEmptyPiece(int piece) const
{
    const Core::C2DSize size = m_pieces[size_t(piece)].GetImageSize();
    return size.width <= 0 || size.height <= 0;
}

bool CImageGroupBoxGraphics::HasTransparency() const
{
    // A piece without an image is accounted for below, by the holes it
    // leaves, not by its own (empty) transparency.
    int empty = 0;
    for (int i = 0; i < kPiecesCount; ++i)
    {
        if (IsEmptyPiece(i))
            ++empty;
        else if (m_pieces[size_t(i)].HasTransparency())
            return true;
    }
    if (empty == kPiecesCount)
        return true;
    // With no other images the edges and corners take no room, so the centre covers the whole box,
    // and it was found opaque above.
    if (empty == kPiecesCount - 1 && !IsEmptyPiece(kCentre))
        return false;
    // Compares each row and each column with its first piece. If they all agree, the nine pieces
    // are alike, and as they are not all empty, each has an image. A lone missing corner differs
    // from its row and makes the box transparent.
    for (int k = 0; k < 3; ++k)
    {
        const bool row = IsEmptyPiece(3 * k);
        const bool column = IsEmptyPiece(k);
        for (int j = 1; j < 3; ++j)
            if (IsEmptyPiece(3 * k + j) != row || IsEmptyPiece(k + 3 * j) != column)
                return true;
    }
    return false;
}

} // namespace Morvo::DataModel::GUIWidgets
