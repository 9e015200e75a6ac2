#pragma once

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/2d/CMeasuredTextSizes.h"
#include "graphics/draw/CTextFormat.h"
#include "graphics/draw/IBitmap.h"

#include "core/events/TCommand.h"
#include "core/events/TIValue.h"

#include <memory>

namespace Morvo::Core
{
class CCharString;
}

namespace Morvo::Graphics
{

class IFont;

// One line of text read from a value at every draw, aligned and turned in
// its box, optionally on a background and optionally fitted to the width:
// fit mode 1 cuts, 2 cuts and ends in "...", 3 abbreviates; any other mode
// draws the whole text. It sizes itself to the text unless told not to.
class CTextDrawer : public C2DGraphicsBase
{
public:
    // The source is borrowed and must outlive the drawer.
    explicit CTextDrawer(Core::TIConstValue<const char*>* textSource);
    ~CTextDrawer() override;

    void Draw(IDrawSurface* surface) override;
    bool HitTest(const Core::C2DPoint&) const override { return true; }
    // Only a transparent drawer fades itself; an opaque one is faded by its host.
    bool SetOpacity(double opacity) override;
    bool HasTransparency() const override { return m_transparent; }

    void SetFont(const IFont& font);
    IFont& GetFont() { return *m_font; }
    void SetTextFormat(const CTextFormat& format);
    CTextFormat GetTextFormat() const { return m_format; }
    void SetTextColor(const CRGBColor& color);
    CRGBColor GetTextColor() const { return m_textColor; }
    void SetTransparent(bool transparent);
    void SetBackgroundColor(const CRGBColor& color);
    CRGBColor GetBackgroundColor() const { return m_backgroundColor; }
    // Redraws without resizing.
    void SetFitMode(int fitMode);
    int GetFitMode() const { return m_fitMode; }

    // The turned text's size; the width limit is not used. A null surface
    // measures on a small bitmap.
    Core::C2DSize ComputeTextSize(int widthLimit, IDrawSurface* surface) const;
    void UpdateSize();
    void SetAutoSizeAll(bool autoSize);
    void SetAutoSize(bool width, bool height);

private:
    void OnTextChanged();
    const char* Text() const;
    // The text as it is drawn in the current width.
    void FitText(IDrawSurface* surface, Core::CCharString& text) const;

    Core::TIConstValue<const char*>* m_textSource;
    std::unique_ptr<IFont> m_font;
    CTextFormat m_format;
    CRGBColor m_textColor;
    CRGBColor m_backgroundColor;
    bool m_transparent = false;
    bool m_autoWidth = true;
    bool m_autoHeight = true;
    int m_fitMode = 0;
    Core::TCommand<CTextDrawer> m_onTextChanged{this, &CTextDrawer::OnTextChanged};
    double m_opacity = 1.0;
    // What UpdateSize measured, for a text shown again; cleared with the format.
    CMeasuredTextSizes m_measured;
};

} // namespace Morvo::Graphics
