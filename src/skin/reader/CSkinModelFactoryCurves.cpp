/*
 * Builds the curves, surfaces, over-time recorders and value parameters that skin elements
 * describe. In the pre-parse, handlers note the ids an element reads from, which fills
 * m_referenced. In the build pass a handler checks the id, skips an object nobody refers to and
 * returns true for it, then creates the object and adds it to the model. Sources named by id are
 * not looked up on the spot: link commands are queued for them, and until these run the object
 * holds the model's not-found placeholders. A false result does not undo what was already added or
 * queued.
 */
#include "skin/reader/CSkinModelFactory.h"

#include "core/log/IMessageLog.h"
#include "datamodel/binding/ModelObjectWrappers.h"
#include "datamodel/binding/ModelParamInfos.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureCurveValueParam.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CCaptureSurfaceFromCurveOverTime.h"
#include "datamodel/objects/CCaptureSurfaceValueParam.h"
#include "datamodel/objects/CCurveFromParamOverTime.h"
#include "datamodel/objects/TParametrizedCaptureObject.h"
#include "math/functions/CConstantBinaryFunction.h"
#include "math/functions/CConstantFunction.h"
#include "skin/formula/FormulaBuilders.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/TConnectByRefCommand.h"
#include "skin/model/TConnectCommand.h"
#include "skin/parser/AttributeAccessors.h"
#include "skin/reader/AttributeText.h"
#include "skin/reader/FormulaConnects.h"

#include <string>

namespace Morvo::AppEngine
{

namespace
{

using DataModel::Objects::CParamInfo;

constexpr const char* kNoCurveId = "Cannot create curve, id field is empty.";
constexpr const char* kNoSurfaceId = "Cannot create surface, id field is empty.";

// The fallback replaces an absent attribute only; one that is present but empty is returned as the
// empty string.
const char* ValueOr(const Containers::IConstNamedAttributes& attributes, const char* name,
                    const char* fallback)
{
    const char* value = attributes.GetValue(name);
    return value ? value : fallback;
}

} // namespace

// Gives an axis its own description: a copy of the current one, overwritten by the attributes that
// carry the prefix, such as "x_min" for prefix "x_". The copy is set in axis even when the result
// is false, so callers may dereference it without checking. The result turns false when the model
// refuses the axis's enumeration string.
bool CSkinModelFactory::ReadAxisAttributes(const DataModel::Objects::IConstParamInfo& current,
                                           const Attributes& attributes, const char* prefix,
                                           CParamInfo*& axis)
{
    axis = new CParamInfo(current);
    // Adopted before the enumeration string that keeps it, so released after.
    AdoptObject(m_model, axis);
    return ReadParamInfoAttributes(*axis, attributes, prefix);
}

bool CSkinModelFactory::OnCurve(const Attributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, kNoCurveId);
        return false;
    }
    // An unreferenced curve is no error: nothing is built and the element succeeds.
    if (!m_referenced->IsExposed(id))
        return true;
    auto* curve = new DataModel::Objects::CCaptureCurve;
    auto& info = curve->GetCurveInfo();
    CParamInfo* axis = nullptr;
    bool described = ReadAxisAttributes(info.GetXParamInfo(), attributes, "x_", axis);
    // The same pointer serves the next axis, so the description has to be handed over before the
    // next read replaces it.
    info.SetXParamInfo(*axis);
    // The call stands before "&& described" on purpose: the other way round, a failed x axis would
    // skip the read, and SetYParamInfo would receive the x description again.
    described = ReadAxisAttributes(info.GetYParamInfo(), attributes, "y_", axis) && described;
    info.SetYParamInfo(*axis);
    // Has to follow SetYParamInfo, since the start value comes from the y description: a y range
    // of 0 to 1 with y_default 0.5 gives a curve that is flat at 0.5 for every x.
    curve->SetValue(Math::CConstantFunction(info.GetYParamInfo().GetDefault()));
    // Added as the writable kind, whereas the formula and recorder curves below are added as
    // read-only wrappers.
    const bool added = m_model.AddObject(id, static_cast<CurveKind::Writable*>(curve), m_referenced, 1);
    ApplyPersistentAndExposed(id, attributes);
    return described && added;
}

// Works like OnCurve with one more axis: x and y are the inputs and z describes the value.
bool CSkinModelFactory::OnSurface(const Attributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, kNoSurfaceId);
        return false;
    }
    if (!m_referenced->IsExposed(id))
        return true;
    auto* surface = new DataModel::Objects::CCaptureSurface;
    auto& info = surface->GetSurfaceInfo();
    CParamInfo* axis = nullptr;
    bool described = ReadAxisAttributes(info.GetXParamInfo(), attributes, "x_", axis);
    info.SetXParamInfo(*axis);
    described = ReadAxisAttributes(info.GetYParamInfo(), attributes, "y_", axis) && described;
    info.SetYParamInfo(*axis);
    described = ReadAxisAttributes(info.GetZParamInfo(), attributes, "z_", axis) && described;
    info.SetZParamInfo(*axis);
    // The surface starts flat at the z default, so the z description must be in place first.
    surface->SetValue(Math::CConstantBinaryFunction(info.GetZParamInfo().GetDefault()));
    const bool added = m_model.AddObject(id, static_cast<SurfaceKind::Writable*>(surface), m_referenced, 1);
    ApplyPersistentAndExposed(id, attributes);
    return described && added;
}

bool CSkinModelFactory::OnFormulaCurve(const Attributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, kNoCurveId);
        return false;
    }
    // The formula is parsed before the reference check, so a broken formula is reported and fails
    // the element even when nothing refers to the curve.
    auto formula = BuildParametrizedFunctionFormula(Charged(attributes.GetValue("formula")),
                                                    ValueOr(attributes, "variable", "x"));
    if (!formula)
    {
        Log(Core::IMessageLog::kError, "Cannot create curve, invalid formula.");
        return false;
    }
    if (!m_referenced->IsExposed(id))
        return true;
    // The curve takes the formula over from the unique_ptr here, so formula is empty from this
    // line on.
    auto* curve = new DataModel::Objects::CParametrizedCaptureCurve(formula.release());
    auto& info = curve->GetCurveInfo();
    CParamInfo* axis = nullptr;
    bool described = ReadAxisAttributes(info.GetXParamInfo(), attributes, "x_", axis);
    info.SetXParamInfo(*axis);
    described = ReadAxisAttributes(info.GetYParamInfo(), attributes, "y_", axis) && described;
    info.SetYParamInfo(*axis);
    const bool added = m_model.AddObject(id, static_cast<CurveKind::ConstWrapper*>(curve), m_referenced, 1);
    // The connects for the formula's parameters hold a pointer to the curve, so they are queued
    // only once the model has accepted it.
    if (added)
    {
        ApplyPersistentAndExposed(id, attributes);
        QueueFormulaConnects(*this, *m_objects, curve);
    }
    return described && added;
}

bool CSkinModelFactory::OnFormulaSurface(const Attributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, kNoSurfaceId);
        return false;
    }
    // Two variable names are needed here. Without the attributes they are "x" and "y", the names
    // the pre-parse assumes in every case.
    auto formula = BuildParametrizedBinaryFunctionFormula(Charged(attributes.GetValue("formula")),
                                                          ValueOr(attributes, "x_variable", "x"),
                                                          ValueOr(attributes, "y_variable", "y"));
    if (!formula)
    {
        Log(Core::IMessageLog::kError, "Cannot create surface, invalid formula.");
        return false;
    }
    if (!m_referenced->IsExposed(id))
        return true;
    auto* surface = new DataModel::Objects::CParametrizedCaptureSurface(formula.release());
    auto& info = surface->GetSurfaceInfo();
    CParamInfo* axis = nullptr;
    bool described = ReadAxisAttributes(info.GetXParamInfo(), attributes, "x_", axis);
    info.SetXParamInfo(*axis);
    described = ReadAxisAttributes(info.GetYParamInfo(), attributes, "y_", axis) && described;
    info.SetYParamInfo(*axis);
    described = ReadAxisAttributes(info.GetZParamInfo(), attributes, "z_", axis) && described;
    info.SetZParamInfo(*axis);
    const bool added =
        m_model.AddObject(id, static_cast<SurfaceKind::ConstWrapper*>(surface), m_referenced, 1);
    // As for the formula curve, a refused surface gets no connects and is not marked persistent or
    // exposed.
    if (added)
    {
        ApplyPersistentAndExposed(id, attributes);
        QueueFormulaConnects(*this, *m_objects, surface);
    }
    return described && added;
}

// Asked before a recorder is created, because its constructor is given the provider. The element
// name serves only to start the message.
bool CSkinModelFactory::HasTimerProvider(const char* element)
{
    if (m_model.GetTimerProvider())
        return true;
    Log(Core::IMessageLog::kError, (std::string(element) + ": the model has no timer provider.").c_str());
    return false;
}

namespace
{

// The recorded curve's or surface's description.
DataModel::Objects::CCurveInfo& RecordedInfo(DataModel::Objects::CCurveFromParamOverTime& recorder)
{
    // The two overload pairs here hide the differences between a curve and a surface recorder, so
    // that ReadRecorder can be written once for both.
    return recorder.GetCurveInfo();
}

DataModel::Objects::CSurfaceInfo& RecordedInfo(DataModel::Objects::CCaptureSurfaceFromCurveOverTime& recorder)
{
    return recorder.GetSurfaceInfo();
}

// The kind under which each is added: a read-only curve or surface.
CurveKind::ConstWrapper* AsModelObject(DataModel::Objects::CCurveFromParamOverTime* recorder)
{
    return recorder;
}

SurfaceKind::ConstWrapper* AsModelObject(DataModel::Objects::CCaptureSurfaceFromCurveOverTime* recorder)
{
    return recorder;
}

} // namespace

// The common part of both recorder elements. Source is the interface the recorder reads from and
// has to be named by the caller, since no argument reveals it; sourceName is the attribute that
// holds the source's id, "param_id" or "curve_id".
template <class Recorder, class Source>
bool CSkinModelFactory::ReadRecorder(Recorder* recorder, const char* id, const Attributes& attributes,
                                     const char* sourceName)
{
    recorder->SetDuration(GetIntAttribute(attributes, "duration_ms", 5000));
    // The result is kept for later instead of returned at once: the recorder is not in the model
    // yet, and it should still be added and linked when only its refresh time parameter was
    // refused.
    const bool periodRead = ReadRefreshTimeAttribute(recorder, attributes, nullptr);
    RecordedInfo(*recorder).SetComment(ValueOr(attributes, "comment", ""));
    RecordedInfo(*recorder).SetName(ValueOr(attributes, "name", ""));
    recorder->SetPaused(AttributeEquals(attributes, "paused", "true"));
    // Leaving here keeps a refused recorder out of the link commands, which would go on holding
    // its pointer.
    if (!m_model.AddObject(id, AsModelObject(recorder), m_referenced, 1))
        return false;
    ApplyPersistentAndExposed(id, attributes);
    // SetSource runs later, as a link command. Until then the recorder reads the not-found object
    // that its constructor received.
    AddLinkCommand(new TConnectByRefCommand<Recorder, Source>(m_objects, recorder, &Recorder::SetSource,
                                                              attributes.GetValue(sourceName)));
    // The kept refusal takes effect here: the recorder stays in the model with its source queued,
    // but the paused parameter is not made and the element fails.
    if (!periodRead)
        return false;
    // For id "env" the switch is published as "env.paused", and only if the pre-parse found a
    // reference to that name. Its description starts from the state read above, so SetPaused has
    // to come first.
    const std::string name = std::string(id) + ".paused";
    if (!m_referenced->IsExposed(name.c_str()))
        return true;
    auto* paused =
        DataModel::CreatePausedParamWrapper(recorder, DataModel::MakePausedParamInfo(recorder->IsPaused()));
    return m_model.AddObject(name.c_str(), paused, m_referenced, 1);
}

bool CSkinModelFactory::OnCurveFromParamOverTime(const Attributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, kNoCurveId);
        return false;
    }
    if (!m_referenced->IsExposed(id))
        return true;
    if (!HasTimerProvider("CURVE_FROM_PARAM_OVER_TIME"))
        return false;
    // The not-found parameter stands in as the source, so the recorder has one from the start,
    // before the link commands run.
    auto* recorder = new DataModel::Objects::CCurveFromParamOverTime(m_model.GetNotFoundParam(),
                                                                     m_model.GetTimerProvider());
    return ReadRecorder<DataModel::Objects::CCurveFromParamOverTime, DataModel::IConstCaptureParam>(
        recorder, id, attributes, "param_id");
}

// Unlike its curve twin, it fails without a word when the id is missing.
bool CSkinModelFactory::OnSurfaceFromCurveOverTime(const Attributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
        return false;
    if (!m_referenced->IsExposed(id))
        return true;
    if (!HasTimerProvider("SURFACE_FROM_CURVE_OVER_TIME"))
        return false;
    auto* recorder = new DataModel::Objects::CCaptureSurfaceFromCurveOverTime(m_model.GetNotFoundCurve(),
                                                                              m_model.GetTimerProvider());
    return ReadRecorder<DataModel::Objects::CCaptureSurfaceFromCurveOverTime, DataModel::IConstCaptureCurve>(
        recorder, id, attributes, "curve_id");
}

bool CSkinModelFactory::OnCurveValueParam(const Attributes& attributes)
{
    using DataModel::Objects::CCaptureCurveValueParam;
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, kNoCurveId);
        return false;
    }
    if (!m_referenced->IsExposed(id))
        return true;
    auto* param = new CCaptureCurveValueParam(m_model.GetNotFoundCurve(), m_model.GetNotFoundParam());
    // The object is added before the ids of its inputs are checked. If one is missing, the element
    // fails but the parameter stays in the model with its placeholders.
    if (!m_model.AddObject(id, static_cast<ParamKind::ConstWrapper*>(param), m_referenced, 1))
        return false;
    // The x parameter is bound only after the curve: a command already
    // queued stays when the element fails.
    if (const char* curveId = attributes.GetValue("curve_id"))
    {
        AddLinkCommand(new TConnectCommand<CCaptureCurveValueParam, DataModel::IConstCaptureCurve>(
            m_objects, param, &CCaptureCurveValueParam::SetCurve, curveId));
        if (const char* xId = attributes.GetValue("x_param_id"))
        {
            AddLinkCommand(new TConnectCommand<CCaptureCurveValueParam, DataModel::IConstCaptureParam>(
                m_objects, param, &CCaptureCurveValueParam::SetParam, xId));
            return true;
        }
    }
    // Reached when either id is absent. With curve_id given and x_param_id missing, the curve
    // command is already queued and still connects the curve.
    Log(Core::IMessageLog::kError, "Cannot create curve, an id field is missing.");
    return false;
}

bool CSkinModelFactory::OnSurfaceValueParam(const Attributes& attributes)
{
    using DataModel::Objects::CCaptureSurfaceValueParam;
    using ParamConnect = TConnectCommand<CCaptureSurfaceValueParam, DataModel::IConstCaptureParam>;
    // Follows OnCurveValueParam with a third input. The ids are taken in the order surface, x, y,
    // and the first one missing ends the chain: without y_param_id, the surface and x commands
    // remain queued and y keeps its placeholder.
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
    {
        Log(Core::IMessageLog::kError, kNoSurfaceId);
        return false;
    }
    if (!m_referenced->IsExposed(id))
        return true;
    auto* param = new CCaptureSurfaceValueParam(m_model.GetNotFoundSurface(), m_model.GetNotFoundParam(),
                                                m_model.GetNotFoundParam());
    if (!m_model.AddObject(id, static_cast<ParamKind::ConstWrapper*>(param), m_referenced, 1))
        return false;
    if (const char* surfaceId = attributes.GetValue("surface_id"))
    {
        AddLinkCommand(new TConnectCommand<CCaptureSurfaceValueParam, DataModel::IConstCaptureSurface>(
            m_objects, param, &CCaptureSurfaceValueParam::SetSurface, surfaceId));
        if (const char* xId = attributes.GetValue("x_param_id"))
        {
            AddLinkCommand(new ParamConnect(m_objects, param, &CCaptureSurfaceValueParam::SetXParam, xId));
            if (const char* yId = attributes.GetValue("y_param_id"))
            {
                AddLinkCommand(
                    new ParamConnect(m_objects, param, &CCaptureSurfaceValueParam::SetYParam, yId));
                return true;
            }
        }
    }
    Log(Core::IMessageLog::kError, "Cannot create surface, an id field is missing.");
    return false;
}

// Marks the inputs so that the build pass creates them; otherwise their handlers would skip them
// as unreferenced. They are marked even if nothing turns out to use this parameter itself.
bool CSkinModelFactory::OnPreParseCurveValueParam(const Attributes& attributes)
{
    MarkReferencedObject(attributes, "curve_id");
    MarkReferencedObject(attributes, "x_param_id");
    MarkPersistent(attributes);
    return true;
}

bool CSkinModelFactory::OnPreParseSurfaceRecorder(const Attributes& attributes)
{
    MarkReferencedObject(attributes, "curve_id");
    MarkPersistent(attributes);
    return true;
}

bool CSkinModelFactory::OnPreParseSurfaceValueParam(const Attributes& attributes)
{
    // All three inputs are marked, matching the three connects that OnSurfaceValueParam queues.
    MarkReferencedObject(attributes, "surface_id");
    MarkReferencedObject(attributes, "x_param_id");
    MarkReferencedObject(attributes, "y_param_id");
    MarkPersistent(attributes);
    return true;
}

// The pre-parse takes the variables as "x" and "y" whatever the element
// names: other names only count as referenced ids more.
bool CSkinModelFactory::OnPreParseFormulaCurve(const Attributes& attributes)
{
    // An element without an id collects nothing and still passes here; the error is logged by
    // OnFormulaCurve in the build pass.
    bool result = true;
    const char* id = attributes.GetValue("id");
    // With variable="t", the formula "t * gain" notes both "t" and "gain", although the build pass
    // treats t as the variable. The parsed formula is a temporary that lives only until the call
    // returns.
    if (HasText(id))
        result = CollectFormulaReferences(
            id, BuildParametrizedFunctionFormula(Charged(attributes.GetValue("formula")), "x").get());
    MarkPersistent(attributes);
    return result;
}

bool CSkinModelFactory::OnPreParseFormulaSurface(const Attributes& attributes)
{
    bool result = true;
    const char* id = attributes.GetValue("id");
    // Same steps as for the formula curve, with two variables; this formula too is dropped once
    // its references are collected.
    if (HasText(id))
        result = CollectFormulaReferences(
            id,
            BuildParametrizedBinaryFunctionFormula(Charged(attributes.GetValue("formula")), "x", "y").get());
    MarkPersistent(attributes);
    return result;
}

} // namespace Morvo::AppEngine
