/*
 * Lets the string behind a fixed viewer be swapped. Reads go straight to the bound string and its
 * change event is passed on; SetString, which the constructor also uses, is where the binding
 * moves.
 */
#include "controls/controllers/CBaseStringViewer.h"

#include "core/strings/CCharString.h"

#include <cassert>

namespace Morvo::DataModel::Controls
{

CBaseStringViewer::CBaseStringViewer(IConstCaptureString& string)
    : m_stringListener(this, &CBaseStringViewer::OnStringChanged)
{
    SetString(&string);
}

CBaseStringViewer::~CBaseStringViewer()
{
    m_string->GetValueChangedEvent()->RemoveListener(&m_stringListener);
}

void CBaseStringViewer::SetString(IConstCaptureString* string)
{
    assert(string && "a string viewer needs a string; bind a placeholder until "
                     "the real one exists");
    if (!string)
        return;
    // A copy: the old string may change or go while the new one is bound.
    Core::CCharString old;
    // False only on the constructor's call, when there is no old string to leave.
    if (m_string)
    {
        m_string->GetValueChangedEvent()->RemoveListener(&m_stringListener);
        old = m_string->GetValue();
    }
    m_string = string;
    m_string->GetValueChangedEvent()->AddListener(m_stringListener);
    // Texts are compared, not objects: moving from one string reading "A" to another reading "A"
    // fires nothing.
    if (old != m_string->GetValue())
        m_valueChanged.Notify();
}

} // namespace Morvo::DataModel::Controls
