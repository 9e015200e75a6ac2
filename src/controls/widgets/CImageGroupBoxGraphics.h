#pragma once

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/images/CImageGraphics.h"

#include <array>

namespace Morvo::DataModel::GUIWidgets
{

// A frame of nine images fitted to any size: four corners at their image
// size, the top and bottom edges grown in width, the left and right edges in
// height, the centre in both. Pieces are indexed row by row (0 top-left, 4
// centre, 8 bottom-right). The grown pieces tile their image, or stretch it
// after SetFillMode(2). The layout reads the images' sizes at SetSize, so
// images are set first. User-interface thread only.
class CImageGroupBoxGraphics : public Graphics::C2DGraphicsBase
{
public:
    static constexpr int kPiecesCount = 9;

    CImageGroupBoxGraphics();

    // Indexes outside 0 to 8 are ignored; the mask may be null. Redraws the
    // whole box, without a new layout.
    void SetNormalImage(int piece, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask);
    void SetAlphaImage(int piece, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask,
                       int alpha);
    // The fill mode of the grown pieces (CImageGraphics::EFillMode); redraws
    // the whole box when it changes.
    void SetFillMode(int mode);
    int GetFillMode() const { return m_fillMode; }
    // The piece's place in the box, as of the last SetSize.
    Core::C2DRectangle GetPieceRectangle(int piece) const;

    // Lays the pieces out for the new size.
    void SetSize(const Core::C2DSize& size) override;
    void Draw(Graphics::IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    bool HasTransparency() const override;

private:
    bool IsEmptyPiece(int piece) const;

    std::array<Graphics::CImageGraphics, kPiecesCount> m_pieces{
        {Graphics::CImageGraphics{true}, Graphics::CImageGraphics{true}, Graphics::CImageGraphics{true},
         Graphics::CImageGraphics{true}, Graphics::CImageGraphics{true}, Graphics::CImageGraphics{true},
         Graphics::CImageGraphics{true}, Graphics::CImageGraphics{true}, Graphics::CImageGraphics{true}}};
    std::array<Core::C2DPoint, kPiecesCount> m_positions{};
    std::array<Core::C2DSize, kPiecesCount> m_sizes{};
    int m_fillMode = Graphics::CImageGraphics::kRepeat;
};

} // namespace Morvo::DataModel::GUIWidgets
