/*
 * Caches text converted to glyphs, and text extents, in two maps with one key type. On a hit the
 * stored entry answers; on a miss the text is converted, the font's status checked and only then
 * an entry added, so failures are not stored. MakeRoom takes the font reference that Clear later
 * gives back, which keeps a key's font address from being reused by another font. The lookups do
 * not lock: users of the shared cache hold Lock themselves.
 */
#include "graphics/draw/CCairoTextRuns.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>

namespace Morvo::Graphics
{

namespace
{

// The glyphs of the text at (x, y) as cairo_show_text and
// cairo_text_extents convert it; null when cairo cannot.
cairo_glyph_t* ToGlyphs(cairo_scaled_font_t* font, const char* text, double x, double y, int& count)
{
    count = 0;
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    cairo_glyph_t* glyphs = nullptr;
    // With a null array on entry cairo allocates one, so it must go back through cairo_glyph_free.
    // A count of 0 is treated as a failure, which is why Find may take the last glyph without a
    // check.
    if (cairo_scaled_font_text_to_glyphs(font, x, y, text, int(std::strlen(text)), &glyphs, &count, nullptr,
                                         nullptr, nullptr) != CAIRO_STATUS_SUCCESS ||
        count <= 0)
    {
        cairo_glyph_free(glyphs);
        return nullptr;
    }
    return glyphs;
}

} // namespace

bool CCairoTextRuns::SKey::operator==(const SKey& other) const
{
    // SKeyHash uses the same bit patterns, so equal keys hash alike. Comparing bits also lets a
    // NaN position match itself.
    return font == other.font && std::bit_cast<uint64_t>(x) == std::bit_cast<uint64_t>(other.x) &&
           std::bit_cast<uint64_t>(y) == std::bit_cast<uint64_t>(other.y) && text == other.text;
}

size_t CCairoTextRuns::SKeyHash::operator()(const SKey& key) const
{
    size_t hash = std::hash<std::string>()(key.text);
    for (const uint64_t word :
         {uint64_t(uintptr_t(key.font)), std::bit_cast<uint64_t>(key.x), std::bit_cast<uint64_t>(key.y)})
        hash ^= std::hash<uint64_t>()(word) + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

CCairoTextRuns::~CCairoTextRuns()
{
    Clear();
}

void CCairoTextRuns::Clear()
{
    for (auto& entry : m_runs)
        cairo_scaled_font_destroy(entry.first.font);
    for (auto& entry : m_extents)
        cairo_scaled_font_destroy(entry.first.font);
    m_runs.clear();
    m_extents.clear();
}

void CCairoTextRuns::MakeRoom(cairo_scaled_font_t* font)
{
    // The limit covers both maps together: with 3000 runs and 1096 extents the next new entry
    // empties both. That invalidates each run pointer Find returned earlier.
    if (GetCount() >= kMaxRuns)
        Clear();
    cairo_scaled_font_reference(font);
}

const CCairoTextRuns::SRun* CCairoTextRuns::Find(cairo_scaled_font_t* font, const char* text, double x,
                                                 double y)
{
    SKey key{font, text, x, y};
    if (auto found = m_runs.find(key); found != m_runs.end())
        return &found->second;
    int count = 0;
    cairo_glyph_t* glyphs = ToGlyphs(font, text, x, y, count);
    if (!glyphs)
        return nullptr;
    SRun run;
    run.glyphs.assign(glyphs, glyphs + count);
    cairo_glyph_free(glyphs);
    // Where cairo_show_text leaves the pen: after the last glyph's advance.
    cairo_text_extents_t last;
    // Glyph positions are absolute, so only the last glyph needs measuring: at x 30 with an
    // advance of 8 it gives an endX of 38.
    cairo_scaled_font_glyph_extents(font, &run.glyphs.back(), 1, &last);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS)
        return nullptr;
    run.endX = run.glyphs.back().x + last.x_advance;
    run.endY = run.glyphs.back().y + last.y_advance;
    MakeRoom(font);
    // The map does not move its elements when it grows, so this pointer stays valid until the next
    // Clear.
    return &m_runs.emplace(std::move(key), std::move(run)).first->second;
}

bool CCairoTextRuns::FindExtents(cairo_scaled_font_t* font, const char* text, double x, double y,
                                 cairo_text_extents_t& extents)
{
    SKey key{font, text, x, y};
    if (auto found = m_extents.find(key); found != m_extents.end())
    {
        extents = found->second;
        return true;
    }
    int count = 0;
    cairo_glyph_t* glyphs = ToGlyphs(font, text, x, y, count);
    if (!glyphs)
        return false;
    cairo_text_extents_t measured;
    cairo_scaled_font_glyph_extents(font, glyphs, count, &measured);
    cairo_glyph_free(glyphs);
    if (cairo_scaled_font_status(font) != CAIRO_STATUS_SUCCESS)
        return false;
    extents = measured;
    MakeRoom(font);
    m_extents.emplace(std::move(key), measured);
    return true;
}

CCairoTextRuns& CCairoTextRuns::Shared()
{
    static CCairoTextRuns runs;
    return runs;
}

} // namespace Morvo::Graphics
