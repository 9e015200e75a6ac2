/*
 * Translates between numbers and the entries of a text list. Number to text rounds and subtracts
 * the offset to get an index; text to number searches the entries first and parses a number only
 * when none matches. An entry that looks like a number therefore wins: with "10;20" and offset 0,
 * typing "20" gives 1.
 */
#include "dsp/descriptions/CEnumToText.h"

#include "core/strings/CStringTokenizer.h"
#include "core/strings/SaturatingToInt.h"
#include "dsp/descriptions/ValueFormat.h"

#include <climits>
#include <cmath>

namespace Morvo::DataModel::Objects
{

CEnumToText::CEnumToText(const char* items, int offset)
{
    SetItems(items, offset);
}

CEnumToText::CEnumToText(const CEnumToText& other)
    : IParamValueToText(), m_items(other.m_items), m_offset(other.m_offset), m_caseSensitive(other.m_caseSensitive)
{
}

const char* CEnumToText::GetOutOfBoundsText()
{
    return "Out Of Bounds";
}

void CEnumToText::SetItems(const char* items, int offset)
{
    m_offset = offset;
    m_items.SetCount(0, true);
    const Core::CCharString source(items);
    CoreUtilities::CStringTokenizer tokenizer(source, ';');
    for (tokenizer.First(); !tokenizer.IsEnd(); tokenizer.Next())
    {
        m_items.SetCount(m_items.GetCount() + 1, false);
        m_items[m_items.GetCount() - 1] = tokenizer.GetToken();
    }
}

// Both outcomes hand out a duplicate, so the caller releases the text the same way in either case.
void CEnumToText::ValueToText(double value, char** text) const
{
    if (!text)
        return;
    // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    const int rounded = CoreUtilities::SaturatingToInt(value >= 0.0 ? value + 0.5 : value - 0.5, INT_MIN);
    // In 64 bits: a saturated value minus a negative offset must not wrap
    // back into the list.
    const long long index = static_cast<long long>(rounded) - m_offset;
    // The int limits are refused because saturated values land there: with offset INT_MAX, a huge
    // value would otherwise get index 0 and read as the first item.
    const bool inside = rounded != INT_MIN && rounded != INT_MAX && index >= 0 && index < m_items.GetCount();
    *text = inside ? m_items[static_cast<int>(index)].Duplicate() : Core::CCharString(GetOutOfBoundsText()).Duplicate();
}

bool CEnumToText::TextToValue(const char* text, double* value) const
{
    if (!text || !value)
        return false;
    Core::CCharString wanted(text);
    if (!m_caseSensitive)
        wanted.ToUpper();
    // The first match wins, so of duplicate items only the lowest value can be typed by name.
    for (int i = 0; i < m_items.GetCount(); ++i)
    {
        Core::CCharString item(m_items[i]);
        if (!m_caseSensitive)
            item.ToUpper();
        if (item == wanted)
        {
            *value = static_cast<double>(static_cast<long long>(m_offset) + i);
            return true;
        }
    }
    double number = 0.0;
    const char* end = ReadValue(text, nullptr, &number);
    // Rejects "2.5" and "3x" and leaves the output untouched. The number is not checked against
    // the list: with three items and offset 0, "7" is accepted although ValueToText calls it out
    // of bounds.
    if (!end || *end != '\0' || !std::isfinite(number) || number != std::floor(number))
        return false;
    *value = number;
    return true;
}

} // namespace Morvo::DataModel::Objects
