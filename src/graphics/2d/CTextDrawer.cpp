/*
 * Draws a text from an observable source, shortened to the width if asked, and can size itself to
 * that text. A change of text, font or format requests a repaint and then runs UpdateSize, which
 * takes the size from the store of measured texts or measures anew. Draw selects the font, fits a
 * copy of the text and paints it. Fitting affects only what is painted; the automatic size comes
 * from the full text.
 */
#include "graphics/2d/CTextDrawer.h"

#include "graphics/draw/DrawFunctions.h"
#include "graphics/draw/TextFunctions.h"
#include "graphics/resources/CFontManager.h"
#include "graphics/resources/IFont.h"

#include "core/events/IEventProvider.h"
#include "core/strings/CCharString.h"
#include "core/strings/ShortenText.h"

#include <cmath>
#include <cstring>
#include <string>

namespace Morvo::Graphics
{

namespace
{

constexpr const char* kEllipsis = "...";

// Length of the text without its last character (a whole UTF-8 sequence),
// so a cut never leaves a broken sequence for cairo to refuse.
int WithoutLastCharacter(const std::string& text)
{
    size_t end = text.size();
    // Steps back over continuation bytes to the lead byte. For "a" plus a two-byte character, 3
    // bytes in all, end stops at 2 and the result is 1.
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80)
        --end;
    return end > 0 ? int(end - 1) : 0;
}

// Drops a sequence left incomplete at the end.
void TrimIncompleteSequence(std::string& text)
{
    size_t start = text.size();
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return;
    const auto lead = static_cast<unsigned char>(text[start - 1]);
    // The lead byte tells how long the sequence should be. If "a" is followed by two bytes of a
    // three-byte character, 2 is less than 3 and the text is cut back to "a".
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (text.size() - (start - 1) < length)
        text.resize(start - 1);
}

int RoundedWidth(IDrawSurface* surface, const std::string& text)
{
    double width = 0, height = 0;
    surface->GetFont()->GetTextSize(text.c_str(), 1, width, height);
    return int(width + 0.5);
}

} // namespace

CTextDrawer::CTextDrawer(Core::TIConstValue<const char*>* textSource)
    : m_textSource(textSource), m_font(GetDefaultFont().Clone())
{
    if (m_textSource)
        if (Core::IEventProvider* event = m_textSource->GetValueChangedEvent())
            event->AddListener(m_onTextChanged);
    UpdateSize();
}

// The source is used here, so it must outlive the drawer. Without the removal its event would keep
// a listener that no longer exists.
CTextDrawer::~CTextDrawer()
{
    if (m_textSource)
        if (Core::IEventProvider* event = m_textSource->GetValueChangedEvent())
            event->RemoveListener(&m_onTextChanged);
}

const char* CTextDrawer::Text() const
{
    const char* text = m_textSource ? m_textSource->GetValue() : nullptr;
    // A missing source and a null value both read as "", so callers need no null check.
    return text ? text : "";
}

void CTextDrawer::FitText(IDrawSurface* surface, Core::CCharString& text) const
{
    // Mode 1 cuts the end, mode 2 cuts and adds the ellipsis, and mode 3 leaves the shortening to
    // ShortenText; other values keep the whole text.
    if (m_fitMode < 1 || m_fitMode > 3)
        return;
    const std::string full = text.GetString();
    double width = 0, height = 0;
    surface->GetFont()->GetTextSize(full.c_str(), 1, width, height);
    int w = int(std::ceil(width));
    const int available = GetSize().width;
    std::string candidate = full;
    // Each pass drops at least one character, so the loop ends at an empty candidate at the
    // latest. In mode 2 the ellipsis counts towards the width: if only "Vol..." fits, "Volume"
    // goes through "Volum..." and "Volu..." first.
    while (w > available && !candidate.empty())
    {
        const int shorter = WithoutLastCharacter(candidate);
        if (m_fitMode == 3)
        {
            Core::CCharString shortened;
            // Starts from the full text each time, with a smaller limit, instead of shortening an
            // already shortened form.
            CoreUtilities::ShortenText(shortened, full.c_str(), shorter, nullptr, true);
            candidate = shortened.GetString();
            // A shortened form is never longer than asked.
            if (int(candidate.size()) > shorter)
                candidate.resize(size_t(shorter));
            TrimIncompleteSequence(candidate);
        }
        else
            candidate.resize(size_t(shorter));
        w = RoundedWidth(surface, m_fitMode == 2 ? candidate + kEllipsis : candidate);
    }
    // An unchanged candidate fitted as it was, so it gets no ellipsis.
    if (candidate != full)
        text = (m_fitMode == 2 ? candidate + kEllipsis : candidate).c_str();
}

void CTextDrawer::Draw(IDrawSurface* surface)
{
    if (!surface)
        return;
    const Core::C2DSize size = GetSize();
    surface->SaveState();
    if (!m_transparent)
    {
        SetSourceColor(surface, m_backgroundColor, m_opacity);
        FillRectangle(surface, Core::C2DRectangle(0, 0, size.width, size.height));
    }
    SetSourceColor(surface, m_textColor, m_opacity);
    // Must come before FitText, which measures with the font selected on the surface.
    surface->GetFont()->SelectFont(m_font.get());
    Core::CCharString text(Text());
    FitText(surface, text);
    DrawTextInRect(surface, text.GetString(), Core::C2DRectangle(0, 0, size.width, size.height), m_format);
    surface->RestoreState();
}

bool CTextDrawer::SetOpacity(double opacity)
{
    // Over an opaque background the opacity is held at 1.0, and the false result tells the caller
    // that fading was not taken up.
    m_opacity = m_transparent ? opacity : 1.0;
    return m_transparent;
}

void CTextDrawer::SetFont(const IFont& font)
{
    // The drawer keeps its own clone. The measured sizes need no clearing here, as the store
    // compares the font itself.
    m_font.reset(font.Clone());
    InvalidateAll();
    UpdateSize();
}

void CTextDrawer::SetTextFormat(const CTextFormat& format)
{
    m_format = format;
    // The format affects the measure but is not part of what the store compares, so old sizes must
    // go.
    m_measured.Clear();
    InvalidateAll();
    UpdateSize();
}

void CTextDrawer::SetTextColor(const CRGBColor& color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    InvalidateAll();
}

void CTextDrawer::SetTransparent(bool transparent)
{
    if (transparent == m_transparent)
        return;
    m_transparent = transparent;
    InvalidateAll();
}

void CTextDrawer::SetBackgroundColor(const CRGBColor& color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    InvalidateAll();
}

void CTextDrawer::SetFitMode(int fitMode)
{
    if (fitMode == m_fitMode)
        return;
    m_fitMode = fitMode;
    InvalidateAll();
}

Core::C2DSize CTextDrawer::ComputeTextSize(int, IDrawSurface* surface) const
{
    // The width passed in is ignored, which is why a stored size can be reused whatever the
    // current width is.
    return MeasureRotatedTextSize(Text(), m_format, m_font.get(), surface);
}

void CTextDrawer::UpdateSize()
{
    if (!m_autoWidth && !m_autoHeight)
        return;
    const Core::C2DSize current = GetSize();
    const char* text = Text();
    Core::C2DSize measured;
    if (!m_measured.Find(*m_font, text, measured))
    {
        measured = ComputeTextSize(m_autoWidth ? 0 : current.width, nullptr);
        // An empty size may be a measure that failed: it is not kept.
        if (measured.width > 0 || measured.height > 0)
            m_measured.Add(*m_font, text, measured);
    }
    // Only automatic sides change: with automatic width alone, a current 50 by 20 and a measured
    // 72 by 16 give 72 by 20.
    SetSize(Core::C2DSize(m_autoWidth ? measured.width : current.width,
                          m_autoHeight ? measured.height : current.height));
}

void CTextDrawer::SetAutoSizeAll(bool autoSize)
{
    SetAutoSize(autoSize, autoSize);
}

void CTextDrawer::SetAutoSize(bool width, bool height)
{
    const bool changed = width != m_autoWidth || height != m_autoHeight;
    // Both flags are stored before UpdateSize reads them. Turning both off keeps the last size.
    m_autoWidth = width;
    m_autoHeight = height;
    if (changed)
        UpdateSize();
}

void CTextDrawer::OnTextChanged()
{
    // Comes before UpdateSize so that the repaint covers the old area; after a shrink the
    // rectangle would miss the part given up.
    InvalidateAll();
    UpdateSize();
}

} // namespace Morvo::Graphics
