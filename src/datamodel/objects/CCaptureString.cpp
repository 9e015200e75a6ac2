/*
 * Stores a copy of a text and tells listeners about real changes and about captures.
 */
#include "datamodel/objects/CCaptureString.h"

#include "datamodel/detail/CaptureFlag.h"

namespace Morvo::DataModel::Objects
{

CConstCaptureString::CConstCaptureString(const char* text) : m_info("", "", ""), m_value(text) {}

CCaptureString::CCaptureString() : CConstCaptureString(nullptr) {}

void CCaptureString::SetValue(const char* text)
{
    // Equal text ends the call before store and event, so passing null to a new object fires
    // nothing.
    if (m_value == text)
        return;
    StoreValue(text);
    m_valueChanged.Notify();
}

void CCaptureString::StoreValue(const char* text)
{
    m_value = text;
}

void CCaptureString::BeginCapture()
{
    DataModel::detail::OpenCapture(m_capturing, m_captureBegun);
}

void CCaptureString::EndCapture()
{
    DataModel::detail::CloseCapture(m_capturing, m_captureEnded);
}

} // namespace Morvo::DataModel::Objects
