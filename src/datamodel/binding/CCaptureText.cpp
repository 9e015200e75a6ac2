/*
 * Keeps one text and announces its changes and capture gestures. SetValue stores before it
 * notifies, so a listener calling GetValue sees the new text; the capture calls share m_capturing
 * through the detail helpers.
 */
#include "datamodel/binding/CCaptureText.h"

#include "datamodel/detail/CaptureFlag.h"

namespace Morvo::DataModel
{

CCaptureText::CCaptureText(const char* text) : m_text(text) {}

CCaptureText::CCaptureText(const CCaptureText& other) : TICaptureValue<const char*>(), m_text(other.m_text) {}

CCaptureText& CCaptureText::operator=(const char* text)
{
    m_text = text;
    return *this;
}

void CCaptureText::SetValue(const char* text)
{
    m_text = text;
    m_valueChanged.Notify();
}

void CCaptureText::BeginCapture()
{
    detail::OpenCapture(m_capturing, m_captureBegun);
}

void CCaptureText::EndCapture()
{
    detail::CloseCapture(m_capturing, m_captureEnded);
}

} // namespace Morvo::DataModel
