/*
 * Builds a message box from attributes, shows it and acts on the button pressed. The constructor
 * reads labels, action ids and timing once, Connect binds the actions and the result parameter,
 * and Execute fills a fresh record for each showing. Labels, action ids and bound actions share
 * one index, which is also the value written as the result.
 */
#include "elements/actions/CShowMessageBoxAction.h"

#include "elements/TypedLookups.h"

#include "datamodel/binding/IConstAction.h"
#include "gui/windows/ExtendedMessageBox.h"

#include <cstdlib>
#include <string>

namespace Morvo::AppEngine
{

namespace
{

// Absent or unknown: no icon.
int ReadStyle(const char* word)
{
    const std::string text(word ? word : "");
    if (text == "info")
        return 1;
    if (text == "warning")
        return 3;
    if (text == "error")
        return 2;
    return 0;
}

// "button2" gives 2; null, "button4" or any other spelling gives -1.
int ReadCloseButton(const char* word)
{
    const std::string text(word ? word : "");
    for (int index = 0; index < CShowMessageBoxAction::kMaxButtons; ++index)
        if (text == "button" + std::to_string(index))
            return index;
    return -1;
}

} // namespace

CShowMessageBoxAction::CShowMessageBoxAction(const Containers::IConstNamedAttributes& attributes)
    : m_title(ReadActionText(attributes, "title")), m_message(ReadActionText(attributes, "message")),
      m_style(ReadStyle(attributes.GetValue("style"))),
      m_closeButton(ReadCloseButton(attributes.GetValue("close_button"))),
      m_resultParamId(ReadActionText(attributes, "result_param_id"))
{
    if (const char* timeout = attributes.GetValue("timeout"))
    {
        char* end = nullptr;
        const long value = std::strtol(timeout, &end, 10);
        // Text without leading digits leaves end at timeout and keeps the default of -1, while
        // "30s" reads as 30. The bounds keep the cast to int exact and also reject the limit
        // values strtol returns on overflow.
        if (end != timeout && value > -1000000 && value < 1000000)
            m_timeout = static_cast<int>(value);
    }
    for (int index = 0; index < kMaxButtons; ++index)
    {
        const std::string name = "button" + std::to_string(index);
        const char* label = attributes.GetValue(name.c_str());
        if (!label)
            break;
        m_labels[index] = label;
        m_actionIds[index] = ReadActionText(attributes, (name + "_action_id").c_str());
        m_buttonCount = index + 1;
    }
}

bool CShowMessageBoxAction::Connect(IAppModelConnect& model)
{
    Disconnect();
    Core::IMessageLog* log = GetMessageLog();
    bool all = true;
    for (int index = 0; index < m_buttonCount; ++index)
        all &= BindById(m_actions[index], m_actionIds[index], LookupAction, model, log, "action");
    all &= BindById(m_result, m_resultParamId, LookupWritableParam, model, log, "writable parameter");
    return all;
}

void CShowMessageBoxAction::Disconnect()
{
    for (DataModel::IConstAction*& action : m_actions)
        action = nullptr;
    m_result = nullptr;
}

void CShowMessageBoxAction::Execute()
{
    GUI::CMessageBoxButtons record;
    record.text = m_message;
    record.caption = m_title;
    for (int index = 0; index < m_buttonCount; ++index)
        record.labels[index] = m_labels[index];
    record.labelCount = m_buttonCount;
    record.autoCloseSeconds = m_timeout > 0 ? m_timeout : 0;
    record.iconKind = m_style;
    int pressed = GUI::ShowMessageBoxWithButtons(record);
    // With "button1" as the close button, a box that ends by itself writes 1 and runs action 1,
    // just as a press would.
    if (pressed == -1)
        pressed = m_closeButton;
    // The result is set before the action runs, so an action that reads the parameter finds the
    // new index.
    SetInGesture(m_result, pressed);
    if (pressed >= 0 && pressed < kMaxButtons && m_actions[pressed])
        m_actions[pressed]->Execute();
}

} // namespace Morvo::AppEngine
