#pragma once

#include "ws/types.h"

namespace Morvo::Graphics
{

class IFontDescription;

// A font chosen by description with its native font, made on first use.
class IFont
{
public:
    virtual const IFontDescription& GetDescription() const = 0;
    virtual IFontDescription& GetDescription() = 0;
    // The character height in pixels (GetFontPixelHeight); 0 without a
    // native font.
    virtual double GetHeight(ws::DcId dc) const = 0;
    // A new font owned by the caller.
    virtual IFont* Clone() const = 0;
    virtual ws::GdiId GetHandle() const = 0;
    virtual ws::GdiId GetHandle() = 0;
    virtual ~IFont() = default;
};

} // namespace Morvo::Graphics
