/*
 * Passes the control's gesture on to the bound string, using a flag to drop a repeated begin or
 * unmatched end, and rebinds the writable and viewed string together.
 */
#include "controls/controllers/CStringControl.h"

namespace Morvo::DataModel::Controls
{

void CStringControl::BeginCapture()
{
    if (m_gesturing)
        return;
    m_gesturing = true;
    m_gestureBegin.Notify();
    m_writableString->BeginCapture();
}

void CStringControl::EndCapture()
{
    if (!m_gesturing)
        return;
    m_gesturing = false;
    m_gestureEnd.Notify();
    m_writableString->EndCapture();
}

void CStringControl::Connect(ICaptureString& string)
{
    m_writableString = &string;
    SetString(&string);
}

} // namespace Morvo::DataModel::Controls
