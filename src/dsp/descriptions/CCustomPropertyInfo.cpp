/*
 * Builds and copies property descriptions that own clones of their two values, so the caller's
 * objects need not outlive the call. Copy construction ends in the constructor taking the
 * interface, while assignment goes through Copy and therefore notifies.
 */
#include "dsp/descriptions/CCustomPropertyInfo.h"

#include "dsp/descriptions/CEmptyDynamicPropertyValue.h"

namespace Morvo::DataModel::Objects
{

std::unique_ptr<IDynamicPropertyValue> CCustomPropertyInfo::CloneOf(const IDynamicPropertyValue* value)
{
    return std::unique_ptr<IDynamicPropertyValue>(value ? value->Clone() : nullptr);
}

// Starts with an empty default value rather than null, because GetDefaultValue dereferences the
// pointer unchecked.
CCustomPropertyInfo::CCustomPropertyInfo(const char* name, const char* comment,
                                         const IDynamicPropertyValue* auxiliaryValue)
    : CObjectInfo(name, comment),
      m_defaultValue(new CEmptyDynamicPropertyValue),
      m_auxiliaryValue(CloneOf(auxiliaryValue))
{
}

// The cast selects the interface constructor; without it this constructor would delegate to
// itself.
CCustomPropertyInfo::CCustomPropertyInfo(const CCustomPropertyInfo& other)
    : CCustomPropertyInfo(static_cast<const IConstCustomPropertyInfo&>(other))
{
}

CCustomPropertyInfo::CCustomPropertyInfo(const IConstCustomPropertyInfo& source)
    : CObjectInfo(source.GetName(), source.GetComment()),
      m_defaultValue(CloneOf(&source.GetDefaultValue())),
      m_auxiliaryValue(CloneOf(source.GetAuxiliaryValue()))
{
}

CCustomPropertyInfo& CCustomPropertyInfo::operator=(const CCustomPropertyInfo& other)
{
    // The cast picks the overload that takes the values as well, out of a set that includes the
    // base's Copy.
    Copy(static_cast<const IConstCustomPropertyInfo&>(other));
    return *this;
}

// The auxiliary value goes before the default one.
CCustomPropertyInfo::~CCustomPropertyInfo()
{
    m_auxiliaryValue.reset();
    m_defaultValue.reset();
}

void CCustomPropertyInfo::SetDefaultValue(const IDynamicPropertyValue& value, bool notify)
{
    // The clone exists before the old value is released, so passing this object's own default is
    // fine.
    m_defaultValue = CloneOf(&value);
    if (notify)
        Notify();
}

void CCustomPropertyInfo::SetAuxiliaryValue(const IDynamicPropertyValue* value, bool notify)
{
    m_auxiliaryValue = CloneOf(value);
    if (notify)
        Notify();
}

void CCustomPropertyInfo::Copy(const IConstCustomPropertyInfo& source)
{
    CopyTexts(source);
    // Both clones are taken before the old values go: the source may be this.
    auto defaultValue = CloneOf(&source.GetDefaultValue());
    auto auxiliaryValue = CloneOf(source.GetAuxiliaryValue());
    m_defaultValue = std::move(defaultValue);
    m_auxiliaryValue = std::move(auxiliaryValue);
    // Comes last, so listeners see both values already replaced.
    Notify();
}

} // namespace Morvo::DataModel::Objects
