/*
 * Keeps a property value that is never null behind an owning or lending holder, and tells
 * listeners when it is replaced or a capture opens or closes.
 */
#include "datamodel/objects/CCaptureCustomProperty.h"

#include "datamodel/detail/CaptureFlag.h"
#include "dsp/descriptions/CEmptyDynamicPropertyValue.h"

namespace Morvo::DataModel::Objects
{

CConstCaptureCustomProperty::CConstCaptureCustomProperty(const IDynamicPropertyValue* value, bool owned)
    : m_info("", ""), m_value(value ? value : new CEmptyDynamicPropertyValue, value ? owned : true)
{
}

CCaptureCustomProperty::CCaptureCustomProperty() : CConstCaptureCustomProperty(nullptr, true) {}

void CCaptureCustomProperty::SetValue(const IDynamicPropertyValue& value)
{
    // Cloned before the held value goes, so the object's own value may be
    // passed back.
    m_value.Set(value.Clone(), true);
    // Fired after the store, so listeners reading GetValue get the new clone.
    m_valueChanged.Notify();
}

void CCaptureCustomProperty::BeginCapture()
{
    DataModel::detail::OpenCapture(m_capturing, m_captureBegun);
}

void CCaptureCustomProperty::EndCapture()
{
    DataModel::detail::CloseCapture(m_capturing, m_captureEnded);
}

} // namespace Morvo::DataModel::Objects
