#pragma once

#include "graphics/resources/CFontDescription.h"
#include "graphics/resources/NativeFonts.h"

#include "ws/types.h"

#include <boost/unordered_map.hpp>

namespace Morvo::Graphics
{

class CSharedHandle;
class IFont;
class IFontDescription;

// The process-wide cache of native fonts by description. An entry lives
// exactly while acquisitions of its description are not released; its
// record counts them. GUI thread only.
class CFontManager
{
public:
    static CFontManager& GetInstance();

    CFontManager();
    // Empties the map; records still held are left alone.
    virtual ~CFontManager();
    CFontManager(const CFontManager&) = delete;
    CFontManager& operator=(const CFontManager&) = delete;

    // The shared native font (possibly null, cached like any other).
    virtual ws::GdiId AcquireFont(const IFontDescription& description);
    // Ignored for a description without an entry.
    virtual void ReleaseFont(const IFontDescription& description);

    // The record of a description's entry, null without one.
    CSharedHandle* FindRecord(const IFontDescription& description) const;
    size_t GetEntryCount() const { return m_fonts.size(); }

private:
    struct Hash
    {
        size_t operator()(const CFontDescription& d) const { return FontDescriptionHash(d); }
    };
    struct Equals
    {
        bool operator()(const CFontDescription& a, const CFontDescription& b) const
        {
            return FontDescriptionEquals(a, b);
        }
    };
    using Map = boost::unordered_map<CFontDescription, CSharedHandle*, Hash, Equals>;

    Map m_fonts;
};

// The shared default GUI font, acquired once for the whole process.
IFont& GetDefaultFont();
const IFontDescription& GetDefaultFontDescription();

} // namespace Morvo::Graphics
