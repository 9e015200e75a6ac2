#pragma once

#include <cairo.h>

#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Morvo::Graphics
{

// The glyphs of texts shown again and again (labels and values repainted on
// every paint), so that a repaint does not convert the same text to glyphs
// anew. A run is keyed by the scaled font, which an entry holds a reference
// to, the text and the pen position cairo starts it at: cairo places each
// glyph by adding advances to that position, so a run taken at another one
// could differ in the last bit. Holds at most kMaxRuns entries and starts
// afresh when full. The process shares one (Shared), used under its lock;
// a process-wide object rather than one per thread, since a thread's
// objects would keep a plug-in module loaded until that thread ends.
class CCairoTextRuns
{
public:
    // The glyphs of `text` at (x, y) and where the pen ends, as
    // cairo_show_text places them.
    struct SRun
    {
        std::vector<cairo_glyph_t> glyphs;
        double endX = 0;
        double endY = 0;
    };

    static constexpr size_t kMaxRuns = 4096;

    CCairoTextRuns() = default;
    ~CCairoTextRuns();
    CCairoTextRuns(const CCairoTextRuns&) = delete;
    CCairoTextRuns& operator=(const CCairoTextRuns&) = delete;

    // The run of a non-empty text in the font; null when cairo cannot
    // convert it or the font is in error (the caller then leaves the text
    // to cairo, which reports the error its own way).
    const SRun* Find(cairo_scaled_font_t* font, const char* text, double x, double y);
    // cairo_text_extents of the text at the pen position; false as above.
    bool FindExtents(cairo_scaled_font_t* font, const char* text, double x, double y,
                     cairo_text_extents_t& extents);

    size_t GetCount() const { return m_runs.size() + m_extents.size(); }
    void Clear();

    // Held while a run found is in use.
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(m_lock); }

    static CCairoTextRuns& Shared();

private:
    struct SKey
    {
        cairo_scaled_font_t* font;
        std::string text;
        double x;
        double y;
        // Bit for bit: -0 and 0 start glyphs at different numbers.
        bool operator==(const SKey& other) const;
    };
    struct SKeyHash
    {
        size_t operator()(const SKey& key) const;
    };

    // Takes a reference to the key's font for a new entry; empties
    // everything first when full.
    void MakeRoom(cairo_scaled_font_t* font);

    std::unordered_map<SKey, SRun, SKeyHash> m_runs;
    std::unordered_map<SKey, cairo_text_extents_t, SKeyHash> m_extents;
    std::mutex m_lock;
};

} // namespace Morvo::Graphics
