/*
 * Joins the sources' texts in slot order and writes the result into the targets. The text is
 * complete before the first write, so a target that is also a source cannot change it midway.
 */
#include "datamodel/links/CMultipleCaptureStringLink.h"

namespace Morvo::DataModel::Objects
{

void CMultipleCaptureStringLink::SetSeparator(const char* separator)
{
    if (!separator)
        separator = "";
    if (m_separator == separator)
        return;
    m_separator = separator;
    if (IsEnabled() && !IsTriggerOnModify())
        RunUpdate(nullptr);
}

void CMultipleCaptureStringLink::Update(IConstCaptureString*)
{
    Core::CCharString joined;
    bool first = true;
    for (std::size_t i = 0; i < GetSourceSlots(); ++i)
    {
        IConstCaptureString* source = GetSourceAt(i);
        if (!source)
            continue;
        // Depends on the sources met, not on the slot index: "a", an empty slot and "b" with "-"
        // give "a-b". A source whose text is null still takes its place, giving "a--b".
        if (!first)
            joined.Append(m_separator);
        first = false;
        if (const char* text = source->GetValue())
            joined.Append(text);
    }
    for (std::size_t i = 0; i < GetTargetSlots(); ++i)
        if (ICaptureString* target = GetTargetAt(i))
            target->SetValue(joined.GetString());
}

} // namespace Morvo::DataModel::Objects
