#pragma once

#include "core/containers/TDynamicVector.h"
#include "core/strings/CCharString.h"
#include "dsp/descriptions/IParamValueToText.h"

namespace Morvo::DataModel::Objects
{

// Names the values of an enumeration: value offset + i is item i. Values
// outside the list (NaN and infinities included) read "Out Of Bounds". Typed
// text matches an item (ignoring ASCII case unless case sensitive) or is read
// as the value itself, a whole number with nothing after it.
class CEnumToText : public virtual IParamValueToText
{
public:
    // `items` are separated by ';'; nothing is trimmed.
    CEnumToText(const char* items, int offset);
    CEnumToText(const CEnumToText& other);
    CEnumToText& operator=(const CEnumToText&) = delete;

    void ValueToText(double value, char** text) const override;
    bool TextToValue(const char* text, double* value) const override;
    IParamValueToText* Clone() const override { return new CEnumToText(*this); }

    // n separators give n + 1 items; an empty or null text gives none.
    void SetItems(const char* items, int offset);
    void SetCaseSensitive(bool caseSensitive) { m_caseSensitive = caseSensitive; }
    int GetOffset() const { return m_offset; }
    int GetItemsCount() const { return m_items.GetCount(); }
    const char* GetItem(int index) const { return m_items[index].GetString(); }

    static const char* GetOutOfBoundsText();

private:
    Core::TDynamicVector<Core::CCharString> m_items;
    int m_offset = 0;
    bool m_caseSensitive = false;
};

} // namespace Morvo::DataModel::Objects
