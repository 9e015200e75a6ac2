/*
 * Holds the values of one dialog control, which CXDialogTemplate fills in while laying out the box
 * and copies into the native dialog description when it is shown.
 */
#pragma once

#include <cstdint>
#include <string>

namespace Morvo::GUI
{

// One control of an extended message box, in dialog units.
class CXDialogItem
{
public:
    // Passed on as the control's class atom.
    static constexpr uint16_t kButton = 0x80;
    static constexpr uint16_t kStatic = 0x82;

    CXDialogItem(uint16_t kind, int id, uint32_t style, int16_t x, int16_t y, int16_t cx, int16_t cy,
                 std::string text)
        : m_style(style), m_x(x), m_y(y), m_cx(cx), m_cy(cy), m_id(id), m_kind(kind), m_text(std::move(text))
    {
    }
    virtual ~CXDialogItem() = default;

    uint32_t m_style;
    uint32_t m_exStyle = 0;
    int16_t m_x, m_y, m_cx, m_cy;
    int m_id;
    uint16_t m_kind;
    std::string m_text;
};

} // namespace Morvo::GUI
