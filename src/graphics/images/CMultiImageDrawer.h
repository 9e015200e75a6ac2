#pragma once

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/images/CImageCatalog.h"

namespace Morvo::Graphics
{

// Shows one picture of its catalog, chosen by index (a picture per state of
// a button or switch), unscaled from the top-left corner. The owner fills
// the catalog.
class CMultiImageDrawer : public C2DGraphicsBase
{
public:
    CMultiImageDrawer() = default;

    CDynamicImageCatalog& GetCatalog() { return m_catalog; }
    // Redraws when the index changes.
    void SetIndex(int index);
    int GetIndex() const { return m_index; }
    // The largest width and the largest height, each over all entries.
    Core::C2DSize GetMaxImageSize() const;
    void FitSizeToImages() { SetSize(GetMaxImageSize()); }

    void Draw(IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint& point) const override;
    bool SetOpacity(double opacity) override;
    bool HasTransparency() const override { return m_catalog.IsTransparent(m_index); }

private:
    CDynamicImageCatalog m_catalog;
    int m_index = 0;
    double m_opacity = 1.0;
};

} // namespace Morvo::Graphics
