/*
 * Creates plain, formula and animated parameters and adds them to the model under their ids. An id
 * that was not referenced is skipped and counts as success. Persistence, exposure, scripts and
 * connections are applied only after the model has accepted the object. Ids that a formula or an
 * animator refers to are resolved by queued commands, not while the element is read.
 */
#include "skin/reader/CSkinModelFactory.h"

#include "core/log/IMessageLog.h"
#include "datamodel/binding/CEventConnector.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureParamAnimation.h"
#include "datamodel/objects/TParametrizedCaptureObject.h"
#include "skin/formula/FormulaBuilders.h"
#include "skin/model/IAppScriptEngine.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/TConnectByRefCommand.h"
#include "skin/parser/AttributeAccessors.h"
#include "skin/parser/CSkinParser.h"
#include "skin/reader/AttributeText.h"
#include "skin/reader/FormulaConnects.h"

#include <memory>

namespace Morvo::AppEngine
{

namespace
{

using DataModel::Objects::CCaptureParamAnimation;
using DataModel::Objects::CParametrizedCaptureParam;

} // namespace

bool CSkinModelFactory::OnParam(
    const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError,
            "Cannot create parameter, id field is empty.");
        return false;
    }
    if (!m_referenced->IsExposed(id))
        return true;
    auto* param = new DataModel::Objects::CCaptureParam;
    const bool described =
        ReadParamInfoAttributes(param->GetParamInfo(), attributes, nullptr);
    // The starting value is the default, so this has to follow ReadParamInfoAttributes, which
    // fills in the info.
    param->SetValue(param->GetInfo().GetDefault());
    // A refused add fails the element here, unlike in OnString, and param is not used after it.
    if (!m_model.AddObject(id, param, m_referenced, 1))
        return false;
    ApplyPersistentAndExposed(id, attributes);
    // A bad description is reported only now, so the parameter stays in the model but gets no
    // script.
    if (!described)
        return false;
    DeclareValueChangedScript(id, param->GetValueChangedEvent(), attributes);
    return true;
}

// Without an engine, while pre-compiling, or when the engine declares
// nothing, the parameter simply has no script.
void CSkinModelFactory::DeclareValueChangedScript(
    const char* id, Core::IEventProvider* valueChanged,
    const Containers::IConstNamedAttributes& attributes)
{
    const char* code = attributes.GetValue("on_value_changed_script");
    if (!code || m_preCompile)
        return;
    IScriptLoader* loader = GetScriptLoader();
    if (!loader)
        return;
    // Content replayed by a collection item has no line of its own.
    const int line = m_parser.GetCurrentLine();
    Core::ICommand* command = loader->DeclareFunction(
        code, id, m_parser.GetCurrentFile(), line > 0 ? line - 1 : 0);
    if (!command)
        return;
    // The model takes the command before the connector that points to it is made. The connector
    // ties the parameter's event to the command and is handed to the model as well.
    AdoptObject<Core::ICommand>(m_model, command);
    m_model.AddDisconnect(new CEventConnector(valueChanged, command), 1);
}

bool CSkinModelFactory::OnFormulaParam(
    const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError,
            "Cannot create param, id field is empty.");
        return false;
    }
    // Built before the reference test, so a bad formula is reported anyway.
    auto formula = BuildParametrizedConstantFormula(Charged(attributes.GetValue("formula")));
    if (!formula)
    {
        Log(Core::IMessageLog::kError, "Cannot create param, invalid formula.");
        return false;
    }
    if (!m_referenced->IsExposed(id))
        return true;

    // release() ends the local ownership, so from here on the formula belongs to the parameter.
    auto* object = new CParametrizedCaptureParam(formula.release());
    const bool described =
        ReadParamInfoAttributes(object->GetParamInfo(), attributes, nullptr);
    const bool added = m_model.AddObject(
        id, static_cast<ParamKind::ConstWrapper*>(object), m_referenced, 1);
    // Only an accepted object gets its formula inputs queued; otherwise commands would be waiting
    // on an object the model does not hold. A bad description does not prevent this, it only makes
    // the final result false.
    if (added)
    {
        ApplyPersistentAndExposed(id, attributes);
        QueueFormulaConnects(*this, *m_objects, object);
    }
    return described && added;
}

// Needs both its own id and that of the parameter it drives. The animation is a parameter object
// and a link at once, so it is registered with the model in both roles.
bool CSkinModelFactory::OnParamAnimator(
    const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    const char* paramId = attributes.GetValue("param_id");
    if (!HasText(id) || !HasText(paramId))
    {
        Log(Core::IMessageLog::kError,
            "Cannot create parameter animator, id or param_id field is empty.");
        return false;
    }
    if (!m_referenced->IsExposed(id))
        return true;
    auto* animation = new CCaptureParamAnimation(m_model.GetTimerProvider());
    if (!m_model.AddObject(id, static_cast<ParamKind::Wrapper*>(animation),
                           m_referenced, 1))
        return false;
    ApplyPersistentAndExposed(id, attributes);
    // The last argument is 0 here, where AddObject above and the link handlers pass 1. The model
    // already has this object from AddObject, so keep the difference when changing either call.
    m_model.AddLink(animation, 0);
    using Command =
        TConnectByRefCommand<CCaptureParamAnimation, DataModel::ICaptureParam>;
    // param_id is looked up when the command runs, so the driven parameter may be declared after
    // the animator.
    AddLinkCommand(new Command(m_objects, animation,
                               &CCaptureParamAnimation::Connect, paramId));
    const bool periodRead =
        ReadRefreshTimeAttribute(animation, attributes, nullptr);
    const bool enabledRead =
        ReadEnabledAttribute(animation, attributes, nullptr);
    // -1 means "not given" and leaves the animation's own duration alone.
    const int duration = GetIntAttribute(attributes, "duration_ms", -1);
    if (duration != -1)
        animation->SetDuration(duration);
    return periodRead && enabledRead;
}

} // namespace Morvo::AppEngine
