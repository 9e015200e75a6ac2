#pragma once

namespace Morvo::Graphics
{

// What a font is asked for. Sizes are in logical units of the target (pixels
// on the screen); nothing converts from points.
class IFontDescription
{
public:
    // A null name counts as "".
    virtual void SetFaceName(const char* name) = 0;
    virtual const char* GetFaceName() const = 0;
    // Unit 1: the size is the character height; any other unit: the cell height.
    virtual void SetSize(int size, int unit) = 0;
    virtual int GetSize() const = 0;
    virtual int GetSizeUnit() const = 0;
    // 0 default, 1 antialiased, 2 ClearType, 3 non-antialiased.
    virtual void SetQuality(int quality) = 0;
    virtual int GetQuality() const = 0;
    virtual void SetWeight(int weight) = 0;
    virtual int GetWeight() const = 0;
    virtual void SetItalic(bool italic) = 0;
    virtual bool GetItalic() const = 0;
    virtual void SetUnderline(bool underline) = 0;
    virtual bool GetUnderline() const = 0;
    virtual void SetStrikeOut(bool strikeOut) = 0;
    virtual bool GetStrikeOut() const = 0;
    virtual ~IFontDescription() = default;
};

} // namespace Morvo::Graphics
