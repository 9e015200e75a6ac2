#pragma once

#include "graphics/resources/CFontDescription.h"

#include "core/containers/C2DGeometry.h"

#include "ws/types.h"

#include <string>
#include <vector>

namespace Morvo::Graphics
{

class IFont;

// Sizes of texts already measured under one font, so that a drawer whose
// text keeps changing among a few values (the labels of a ruler, a value
// read out) does not measure each again on a scratch bitmap. The sizes
// hold while the font's description and native font stay the same; the
// owner clears them when anything else the measure reads changes. A few
// dozen texts at most; not shared between threads.
class CMeasuredTextSizes
{
public:
    // False when the text was not measured under this font.
    bool Find(const IFont& font, const char* text, Core::C2DSize& size);
    void Add(const IFont& font, const char* text, const Core::C2DSize& size);
    void Clear();

private:
    struct SEntry
    {
        std::string text;
        Core::C2DSize size;
    };

    bool IsFont(const IFont& font) const;

    CFontDescription m_description;
    ws::GdiId m_handle = nullptr;
    bool m_hasFont = false;
    std::vector<SEntry> m_entries;
};

} // namespace Morvo::Graphics
