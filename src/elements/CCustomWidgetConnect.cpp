/*
 * Runs a widget's Connect against the skin reader, lending it the reader's message log for that
 * call and putting the former log back whether or not the widget connected.
 */
#include "elements/CCustomWidgetConnect.h"

#include "elements/CCustomWidgetWrapper.h"
#include "skin/reader/CAppGuiConnects.h"
#include "skin/reader/CSkinModelFactory.h"

namespace Morvo::AppEngine
{

bool CCustomWidgetConnect::Execute()
{
    CLinkGuiConnect connect(m_reader, &m_wrapper);
    ICustomWidget* widget = m_wrapper.GetDelegate();
    if (!widget)
        return false;
    Core::IMessageLog* previous = widget->SetMessageLog(&m_reader.GetMessageLog());
    const bool connected = widget->Connect(connect);
    widget->SetMessageLog(previous);
    return connected;
}

} // namespace Morvo::AppEngine
