/*
 * Creates script actions, function-invoke actions, action triggers and timers in the main pass,
 * and notes the ids they refer to in the pre-parse pass. An action is created only if its id is in
 * m_referenced, so the pre-parse pass must run first and has to mark the ids that the main pass
 * will look up. References to other objects become link commands, which Build runs once the whole
 * document is read, so an element may name something declared further down. Triggers and timers
 * are created whether or not anything refers to them.
 */
#include "skin/reader/CSkinModelFactory.h"

#include "core/log/IMessageLog.h"
#include "core/strings/CStringTokenizer.h"
#include "datamodel/binding/CAction.h"
#include "datamodel/binding/CActionTrigger.h"
#include "datamodel/binding/CAppEngineTimer.h"
#include "datamodel/binding/COpenUrlFunctionWrapperCommand.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/TParametrizedCaptureObject.h"
#include "skin/formula/FormulaBuilders.h"
#include "skin/model/IAppScriptEngine.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/TConnectByRefCommand.h"
#include "skin/model/TConnectCommand.h"
#include "skin/parser/AttributeAccessors.h"
#include "skin/parser/CSkinParser.h"
#include "skin/reader/AttributeText.h"
#include "skin/reader/FormulaConnects.h"

#include <cstring>
#include <memory>
#include <string>

namespace Morvo::AppEngine
{

namespace
{

using DataModel::Objects::CAction;

bool Equals(const char* text, const char* expected)
{
    // A missing attribute arrives as null and matches nothing, so callers need no check of their
    // own.
    return text && std::strcmp(text, expected) == 0;
}

// An address written between single quotes, as opposed to a string's id.
bool IsQuotedAddress(const char* text)
{
    // The length test keeps a lone quote, which is both first and last character, from counting as
    // quoted; the caller subtracts 2 from the length and would wrap around. Two quotes with
    // nothing between them pass and give an empty address.
    const size_t length = std::strlen(text);
    return length > 1 && text[0] == '\'' && text[length - 1] == '\'';
}

const char kNoScriptEngine[] = "no script engine available, cannot use script actions.";

} // namespace

Core::ICommand* CSkinModelFactory::DeclareScript(IScriptLoader& loader, const char* code,
                                                 const char* thisName)
{
    // Pre-compiling declares no function, so the action made by the caller then holds a null
    // command.
    if (m_preCompile)
        return nullptr;
    // Content replayed by a collection item has no line of its own.
    const int line = m_parser.GetCurrentLine();
    return loader.DeclareFunction(TextOrEmpty(code), thisName, m_parser.GetCurrentFile(),
                                  line > 0 ? line - 1 : 0);
}

CCustomActionType* CSkinModelFactory::FindCustomActionType(const char* name) const
{
    // The type attribute may be missing, and the map must not be searched with a null key.
    if (!name)
        return nullptr;
    const auto found = m_customActionTypes.find(name);
    return found == m_customActionTypes.end() ? nullptr : found->second.get();
}

// "Script" is tested before the registered types, here and in OnPreParseAction, so a custom
// factory registered under that name is not asked. Both handlers must pick the same branch for a
// type, or the ids marked would not fit the action created.
bool CSkinModelFactory::OnAction(const Attributes& attributes)
{
    const char* type = attributes.GetValue("type");
    if (Equals(type, "Script"))
        return CreateScriptAction(attributes);
    if (CCustomActionType* custom = FindCustomActionType(type))
        return custom->CreateAction(attributes);
    const std::string text = std::string(TextOrEmpty(type)) + ": unkown action type";
    Log(Core::IMessageLog::kError, text.c_str());
    return false;
}

// Succeeds once the action is made, whatever the readers and the add say.
bool CSkinModelFactory::CreateScriptAction(const Attributes& attributes)
{
    IScriptLoader* loader = GetScriptLoader();
    if (!loader)
    {
        Log(Core::IMessageLog::kError, kNoScriptEngine);
        return false;
    }
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, "cannot create script action, id field is empty");
        return false;
    }
    // Done before the reference check, so the required ids become exposed even when the action
    // itself is skipped. The pre-parse pass puts the same list in the referenced set: one set gets
    // the objects created, the other makes them visible to scripts.
    MarkReferencedList(attributes.GetValue("requires"), m_exposed);
    // An action nobody refers to is skipped and counts as success.
    if (!m_referenced->IsExposed(id))
        return true;

    auto* action = new CAction(DeclareScript(*loader, attributes.GetValue("script"), id), true);
    ReadEnabledAttribute(action, attributes, nullptr);
    ReadObjectInfoAttributes(action->GetWritableInfo(), attributes, nullptr);
    m_model.AddObject(id, static_cast<DataModel::IConstActionWrapper*>(action), m_referenced, 1);
    ApplyPersistentAndExposed(id, attributes);
    return true;
}

bool CSkinModelFactory::OnFunctionInvokeAction(const Attributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, "Cannot create action, id field is empty.");
        return false;
    }
    // The remaining attributes are checked only for referenced actions, so an unknown function in
    // an unused action is not reported, whereas an empty id is.
    if (!m_referenced->IsExposed(id))
        return true;
    const char* function = attributes.GetValue("function");
    if (!HasText(function))
    {
        Log(Core::IMessageLog::kError, "Cannot create action, 'function' field is empty.");
        return false;
    }
    if (!Equals(function, "OpenUrl"))
    {
        const std::string text = std::string(function) + ": unkown function";
        Log(Core::IMessageLog::kError, text.c_str());
        return false;
    }
    const char* url = attributes.GetValue("arg_url");
    if (!url)
    {
        Log(Core::IMessageLog::kError, "Cannot create action, 'arg_url' field is empty.");
        return false;
    }

    // The action owns the command; the model only disconnects it.
    auto* command = new COpenUrlFunctionWrapperCommand(m_spawner);
    m_model.AddDisconnect(command, 0);
    if (IsQuotedAddress(url))
    {
        // Copies the text between the quotes: 'abc' has length 5, so 3 characters are taken from
        // the second one on. The address is a constant and can be connected at once, with no link
        // command.
        auto* address =
            new DataModel::Objects::CConstCaptureString(std::string(url + 1, std::strlen(url) - 2).c_str());
        AdoptObject(m_model, address);
        command->Connect(*address);
    }
    else
    {
        using Command = TConnectByRefCommand<COpenUrlFunctionWrapperCommand, DataModel::IConstCaptureString>;
        // Unquoted text is the id of a string object, which may not exist yet, so the connection
        // waits for the link phase.
        AddLinkCommand(new Command(m_objects, command, &COpenUrlFunctionWrapperCommand::Connect, url));
    }
    m_model.AddObject(id, static_cast<DataModel::IConstAction*>(new CAction(command, true)), m_referenced, 1);
    return true;
}

bool CSkinModelFactory::OnActionTrigger(const Attributes& attributes)
{
    const char* actionId = attributes.GetValue("action_id");
    const char* script = attributes.GetValue("script");
    if (!HasText(actionId) && !HasText(script))
    {
        Log(Core::IMessageLog::kError,
            "Cannot create action trigger: empty 'action_id' and 'script' attributes.");
        return false;
    }
    const char* eventIds = attributes.GetValue("event_ids");
    const char* eventId = attributes.GetValue("event_id");
    if (!HasText(eventId) && !HasText(eventIds))
    {
        Log(Core::IMessageLog::kError, "Cannot create action trigger: 'event_id' field is empty.");
        return false;
    }
    bool result = true;

    // Made once and given to each trigger below, so a script with three event ids is declared
    // once. It has no id, hence the empty name passed to DeclareScript. When it exists, action_id
    // is not used.
    CAction* inlineAction = nullptr;
    if (script)
    {
        if (IScriptLoader* loader = GetScriptLoader())
        {
            MarkReferencedList(attributes.GetValue("requires"), m_exposed);
            inlineAction = new CAction(DeclareScript(*loader, script, ""), true);
            m_model.AddDisconnect(inlineAction, 1);
        }
        else
            Log(Core::IMessageLog::kError, kNoScriptEngine);
    }

    // One condition for all the element's triggers; the last of them to go
    // releases it.
    std::shared_ptr<CActionTrigger::Condition> condition;
    // A plain pointer to what `condition` owns, kept because QueueFormulaConnects below needs the
    // concrete type. It stays null without a condition formula.
    DataModel::Objects::CParametrizedCaptureParam* conditionObject = nullptr;
    if (const char* formulaText = attributes.GetValue("condition_formula"))
    {
        // The builder gives null for a malformed formula and also when Charged returns null
        // because the formula budget is spent; both end in the error below. The triggers are still
        // made, but the handler returns false.
        if (auto formula = BuildParametrizedConstantFormula(Charged(formulaText)))
        {
            conditionObject = new DataModel::Objects::CParametrizedCaptureParam(formula.release());
            condition.reset(conditionObject);
        }
        else
        {
            Log(Core::IMessageLog::kError, "Cannot create action trigger, invalid condition formula.");
            result = false;
        }
    }

    // event_ids wins over event_id, and whichever is used is split at ';'. With event_ids "a;b"
    // and event_id "c", two triggers are made, for a and b, and c is left out.
    const Core::CCharString list(HasText(eventIds) ? eventIds : eventId);
    CoreUtilities::CStringTokenizer events(list, ';');
    // Stays false when the list yields no token. The condition is then deleted on return, so
    // nothing may be queued that points at it.
    bool made = false;
    for (events.First(); !events.IsEnd(); events.Next())
    {
        auto* trigger = new CActionTrigger(m_model.GetThreadInvoker(), m_activityTracker);
        m_model.AddLink(trigger, 1);
        made = true;
        trigger->SetAsynchronous(AttributeEquals(attributes, "async", "true"));
        trigger->SetCondition(condition);
        // The inline action is at hand and set directly; an action named by id is looked up in the
        // link phase, as is the event.
        if (inlineAction)
            trigger->SetAction(inlineAction);
        else
            AddLinkCommand(new TConnectCommand<CActionTrigger, DataModel::IConstAction>(
                m_objects, trigger, &CActionTrigger::SetAction, TextOrEmpty(actionId)));
        AddLinkCommand(new TConnectCommand<CActionTrigger, Core::IEventProvider>(
            m_objects, trigger, &CActionTrigger::SetEvent, events.GetToken().GetString()));
    }
    // The bindings point at the condition: only a trigger keeps it alive.
    if (conditionObject && made)
        QueueFormulaConnects(*this, *m_objects, conditionObject);
    return result;
}

bool CSkinModelFactory::OnTimer(const Attributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, "Cannot create timer, id field is empty.");
        return false;
    }
    // Adopted first, so that its sub-objects are released before it.
    auto* timer = new CAppEngineTimer(m_model.GetTimerProvider());
    AdoptObject(m_model, timer);
    ReadEnabledAttribute(timer, attributes, nullptr);
    ReadRefreshTimeAttribute(timer, attributes, nullptr);
    // Only the event gets an id, not the timer: a timer "t" is reached as "t.elapsed", which is
    // what a trigger's event_id has to name. The event belongs to the timer, which the model has
    // adopted.
    const std::string elapsed = std::string(id) + ".elapsed";
    m_model.AddObject(elapsed.c_str(), &timer->GetElapsedEvent(), m_referenced, 0);
    return true;
}

// The required ids are marked without asking whether the action is referenced, because the set is
// still being filled and a later element may yet name the action.
bool CSkinModelFactory::OnPreParseAction(const Attributes& attributes)
{
    const char* type = attributes.GetValue("type");
    bool result = true;
    if (Equals(type, "Script"))
        MarkReferencedList(attributes.GetValue("requires"));
    else if (CCustomActionType* custom = FindCustomActionType(type))
        result = custom->PreParseAction(attributes);
    else
    {
        const std::string text = std::string(TextOrEmpty(type)) + ": unkown action type";
        Log(Core::IMessageLog::kError, text.c_str());
        result = false;
    }
    // Runs for an unknown type too; the failure is carried by the result alone.
    MarkPersistent(attributes);
    return result;
}

bool CSkinModelFactory::OnPreParseFunctionInvokeAction(const Attributes& attributes)
{
    // Another function is no error in this pass; OnFunctionInvokeAction reports it if the action
    // is referenced.
    if (!AttributeEquals(attributes, "function", "OpenUrl"))
        return true;
    const char* url = attributes.GetValue("arg_url");
    // Must make the same distinction as the main pass: abc is an id and is marked so that the
    // string gets created for the link command, while 'abc' in quotes is the address itself and
    // refers to nothing.
    if (url && !IsQuotedAddress(url))
        m_referenced->AddExposedPath(url);
    return true;
}

bool CSkinModelFactory::OnPreParseActionTrigger(const Attributes& attributes)
{
    // Both the action id and the event ids are marked, since the main pass creates actions only
    // when referenced and the trigger's link commands look these ids up.
    MarkReferencedObject(attributes, "action_id");
    MarkReferencedList(attributes.GetValue("event_id"));
    MarkReferencedList(attributes.GetValue("event_ids"));
    bool result = true;
    // This formula is built only to collect its names and is destroyed at the end of the
    // statement. The main pass builds its own, so the text is charged in each pass.
    if (const char* formula = attributes.GetValue("condition_formula"))
        result = CollectFormulaReferences("ACTION_TRIGGER",
                                          BuildParametrizedConstantFormula(Charged(formula)).get());
    MarkReferencedList(attributes.GetValue("requires"));
    return result;
}

} // namespace Morvo::AppEngine
