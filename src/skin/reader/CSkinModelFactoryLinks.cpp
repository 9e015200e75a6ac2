/*
 * Builds the links and connections of a skin and registers them with the model. The ends are named
 * by id and are not looked up while an element is read: for each end a handler queues a
 * TConnectCommand holding the id and the link's setter, and these commands run later, once the
 * objects can be found. Other attributes are applied to the link at once. The pre-parse handlers
 * at the end read the same ids in an earlier pass and mark them in m_referenced, which later
 * decides whether an object is created at all.
 */
#include "skin/reader/CSkinModelFactory.h"

#include "core/log/IMessageLog.h"
#include "core/strings/CStringTokenizer.h"
#include "datamodel/binding/ModelObjectWrappers.h"
#include "datamodel/binding/ModelParamInfos.h"
#include "datamodel/links/CCaptureCurveLink.h"
#include "datamodel/links/CCaptureCustomPropertyLink.h"
#include "datamodel/links/CCaptureParamConnection.h"
#include "datamodel/links/CCaptureParamLink.h"
#include "datamodel/links/CCaptureParamTimeLink.h"
#include "datamodel/links/CCaptureParamToStringLink.h"
#include "datamodel/links/CCaptureStringLink.h"
#include "datamodel/links/CCaptureSurfaceLink.h"
#include "datamodel/links/CMultipleCaptureCurveLink.h"
#include "datamodel/links/CMultipleCaptureParamLink.h"
#include "datamodel/links/CMultipleCaptureStringLink.h"
#include "math/functions/TNFunctionsAggregate.h"
#include "skin/formula/FormulaBuilders.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/TConnectCommand.h"
#include "skin/parser/AttributeAccessors.h"
#include "skin/parser/CSkinParser.h"
#include "skin/reader/AttributeText.h"
#include "skin/reader/LinkAttributes.h"
#include "skin/reader/ParamAttributes.h"

#include <string>
#include <type_traits>

namespace Morvo::AppEngine
{

namespace
{

using namespace DataModel::Objects;

// The kinds a link's ends are looked up as: its source's and its target's.
template <class Link>
using SourceOf = std::remove_pointer_t<decltype(std::declval<Link&>().GetSource())>;
// decltype only inspects the getter's return type and calls nothing, so the kind an end is looked
// up as follows the link class by itself.
template <class Link>
using TargetOf = std::remove_pointer_t<decltype(std::declval<Link&>().GetTarget())>;

// The same for a many-source link, read off its add members.
template <class Member>
struct TAddedKind;
// Matches a pointer to a void member taking one pointer, so for void AddSource(K*) Type is K. The
// primary template stays undefined, which makes an add member of any other shape a compile error
// instead of a wrong lookup kind. The member must not be overloaded either, or decltype cannot
// name it.
template <class Owner, class Kind>
struct TAddedKind<void (Owner::*)(Kind*)>
{
    using Type = Kind;
};

bool TriggersOnModify(const Containers::IConstNamedAttributes& attributes)
{
    return AttributeEquals(attributes, "trigger_condition", "modify");
}

} // namespace

// Both pairs name the first end only when it alone is missing.
bool CSkinModelFactory::ReadLinkEnds(const Attributes& attributes, Core::CCharString& from,
                                     Core::CCharString& to)
{
    // Both outputs are assigned before the check, with empty text for an absent attribute, so they
    // hold no stale value when false is returned.
    const char* first = attributes.GetValue("from");
    const char* second = attributes.GetValue("to");
    from = first ? first : "";
    to = second ? second : "";
    if (HasText(first) && HasText(second))
        return true;
    // One message is logged per element: with from absent and to="gain" it names from, and with
    // both absent it names to.
    const char* missing = HasText(second) ? "from" : "to";
    const std::string text =
        std::string(m_parser.GetCurrentFile()) + ": invalid link, missing " + missing + " attribute.";
    Log(Core::IMessageLog::kError, text.c_str());
    return false;
}

// Follows the same contract as ReadLinkEnds for the id1 and id2 pair: both strings are filled
// first, then an absent or empty one is logged and gives false.
bool CSkinModelFactory::ReadConnectionEnds(const Attributes& attributes, Core::CCharString& first,
                                           Core::CCharString& second)
{
    const char* id1 = attributes.GetValue("id1");
    const char* id2 = attributes.GetValue("id2");
    first = id1 ? id1 : "";
    second = id2 ? id2 : "";
    if (HasText(id1) && HasText(id2))
        return true;
    const char* missing = HasText(id2) ? "id1" : "id2";
    const std::string text =
        std::string(m_parser.GetCurrentFile()) + ": invalid connection, missing " + missing + " attribute.";
    Log(Core::IMessageLog::kError, text.c_str());
    return false;
}

// Queues one command per listed id, so from="a;b" to="c" gives AddSource for a, AddSource for b
// and AddTarget for c. The commands keep the address of the link, so it must outlive them; the
// callers register it with the model before coming here. When an end is missing nothing is queued
// and the enabled attribute is not read.
template <class Link>
bool CSkinModelFactory::ReadMultiLinkEnds(const Attributes& attributes, Link& link)
{
    using Source = typename TAddedKind<decltype(&Link::AddSource)>::Type;
    using Target = typename TAddedKind<decltype(&Link::AddTarget)>::Type;
    // Set ahead of the ends check, so it also applies to a link that ends up unconnected.
    link.SetTriggerOnModify(TriggersOnModify(attributes));
    Core::CCharString from;
    Core::CCharString to;
    if (!ReadLinkEnds(attributes, from, to))
        return false;
    CoreUtilities::CStringTokenizer sources(from, ';');
    for (sources.First(); !sources.IsEnd(); sources.Next())
        AddLinkCommand(new TConnectCommand<Link, Source>(m_objects, &link, &Link::AddSource,
                                                         sources.GetToken().GetString()));
    CoreUtilities::CStringTokenizer targets(to, ';');
    for (targets.First(); !targets.IsEnd(); targets.Next())
        AddLinkCommand(new TConnectCommand<Link, Target>(m_objects, &link, &Link::AddTarget,
                                                         targets.GetToken().GetString()));
    return ReadEnabledAttribute(&link, attributes, nullptr);
}

// The template body is visible in this source file alone, so these instantiations emit the code
// that other source files link against. Another many-source link class used from elsewhere needs
// its own line here.
template bool CSkinModelFactory::ReadMultiLinkEnds(const Attributes&, CMultipleCaptureParamLink&);
template bool CSkinModelFactory::ReadMultiLinkEnds(const Attributes&, CMultipleCaptureCurveLink&);
template bool CSkinModelFactory::ReadMultiLinkEnds(const Attributes&, CMultipleCaptureStringLink&);

// Shared by the links that have one source and one target. A null return means an end was missing
// and nothing was created. A non-null return can still come with result false, when the enabled
// attribute could not be read; the link is then already in the model with its commands queued, so
// callers must look at both.
template <class Link>
Link* CSkinModelFactory::ReadSimpleLink(const Attributes& attributes, bool& result)
{
    Core::CCharString from;
    Core::CCharString to;
    result = ReadLinkEnds(attributes, from, to);
    if (!result)
        return nullptr;
    // Created only after the ends have passed, so the early return above has nothing to dispose
    // of.
    auto* link = new Link;
    m_model.AddLink(link, 1);
    AddLinkCommand(
        new TConnectCommand<Link, SourceOf<Link>>(m_objects, link, &Link::SetSource, from.GetString()));
    AddLinkCommand(
        new TConnectCommand<Link, TargetOf<Link>>(m_objects, link, &Link::SetTarget, to.GetString()));
    link->SetTriggerOnModify(TriggersOnModify(attributes));
    result = ReadEnabledAttribute(link, attributes, nullptr);
    return link;
}

// Publishes the link's diff flag as an object of its own, named after the link: id="lnk" gives
// "lnk.mode". Having no id, or a name that is not referenced, counts as success. A refused add
// does fail the element, since the result of AddObject is returned.
template <class Link>
bool CSkinModelFactory::AddModeSubObject(Link* link, const Attributes& attributes)
{
    const char* id = attributes.GetValue("id");
    if (!HasText(id))
        return true;
    const std::string name = std::string(id) + ".mode";
    if (!m_referenced->IsExposed(name.c_str()))
        return true;
    auto* mode =
        DataModel::CreateDiffModeParamWrapper(link, DataModel::MakeDiffModeParamInfo(link->IsDiffMode()));
    return m_model.AddObject(name.c_str(), mode, m_referenced, 1);
}

// Past the ends check the link is in the model and errors only gather in result, so a failed
// element can still leave a connected link behind. With a bad formula, for instance, the link has
// neither a function nor a response curve set here.
bool CSkinModelFactory::OnParamLink(const Attributes& attributes)
{
    Core::CCharString from;
    Core::CCharString to;
    if (!ReadLinkEnds(attributes, from, to))
        return false;
    auto* link = new CCaptureParamLink;
    m_model.AddLink(link, 1);
    // The two ends are looked up as different kinds: the source through the const parameter
    // interface, the target through the one that can be written.
    AddLinkCommand(new TConnectCommand<CCaptureParamLink, DataModel::IConstCaptureParam>(
        m_objects, link, &CCaptureParamLink::SetSource, from.GetString()));
    AddLinkCommand(new TConnectCommand<CCaptureParamLink, DataModel::ICaptureParam>(
        m_objects, link, &CCaptureParamLink::SetTarget, to.GetString()));
    link->SetTriggerOnModify(TriggersOnModify(attributes));
    // Has to come before AddModeSubObject, which reads the flag back through IsDiffMode to
    // describe the mode object.
    link->SetDiffMode(AttributeEquals(attributes, "mode", "diff"));

    bool result = true;
    // A formula replaces the response curve, even one that does not build.
    if (const char* formula = attributes.GetValue("formula"))
    {
        const char* variable = attributes.GetValue("variable");
        // Without a variable attribute the formula is written in x, so formula="2*x" works alone,
        // while formula="2*v" needs variable="v". release() ends the local ownership as the
        // function passes to the link.
        if (auto function = BuildFunctionFormula(Charged(formula), variable ? variable : "x"))
            link->SetFunction(function.release(), true);
        else
        {
            Log(Core::IMessageLog::kError, "Cannot create curve for link, invalid formula.");
            result = false;
        }
    }
    else
        link->SetResponseCurve(ParseResponseCurveAttribute(attributes, "response_curve"));
    // The read stands to the left of &&, so it still runs and applies its attribute when result is
    // already false. Swapping the operands would skip it after a bad formula.
    result = ReadReverseAttribute(link, attributes, nullptr) && result;
    result = ReadEnabledAttribute(link, attributes, nullptr) && result;
    link->SetNormalized(AttributeEquals(attributes, "normalized", "true"));
    if (result)
        result = AddModeSubObject(link, attributes);
    return result;
}

// Unlike a link, a connection looks up both ends as ICaptureParam, so neither may be a parameter
// that is only available as const.
bool CSkinModelFactory::OnParamConnection(const Attributes& attributes)
{
    Core::CCharString first;
    Core::CCharString second;
    if (!ReadConnectionEnds(attributes, first, second))
        return false;
    using Connect = TConnectCommand<CCaptureParamConnection, DataModel::ICaptureParam>;
    auto* connection = new CCaptureParamConnection;
    m_model.AddLink(connection, 1);
    AddLinkCommand(new Connect(m_objects, connection, &CCaptureParamConnection::SetFirst, first.GetString()));
    AddLinkCommand(
        new Connect(m_objects, connection, &CCaptureParamConnection::SetSecond, second.GetString()));
    connection->SetResponseCurve(ParseResponseCurveAttribute(attributes, "response_curve"));
    connection->SetDiffMode(AttributeEquals(attributes, "mode", "diff"));
    // On unless the attribute says "false", the reverse of the diff and normalized flags, which
    // stay off unless asked for.
    connection->SetConstraint(!AttributeEquals(attributes, "constraint", "false"));
    bool result = ReadReverseAttribute(connection, attributes, nullptr);
    result = ReadEnabledAttribute(connection, attributes, nullptr) && result;
    connection->SetNormalized(AttributeEquals(attributes, "normalized", "true"));
    // The mode object is published only when the attributes before it were read without error.
    if (result)
        result = AddModeSubObject(connection, attributes);
    return result;
}

bool CSkinModelFactory::OnParamAnimatedLink(const Attributes& attributes)
{
    Core::CCharString from;
    Core::CCharString to;
    // The timer check comes second, so missing ends are reported first, and GetTimerProvider below
    // is reached only once a provider is known to exist.
    if (!ReadLinkEnds(attributes, from, to) || !HasTimerProvider("PARAM_ANIMATED_LINK"))
        return false;
    auto* link = new CCaptureParamTimeLink(m_model.GetTimerProvider());
    m_model.AddLink(link, 1);
    AddLinkCommand(new TConnectCommand<CCaptureParamTimeLink, DataModel::IConstCaptureParam>(
        m_objects, link, &CCaptureParamTimeLink::SetSource, from.GetString()));
    AddLinkCommand(new TConnectCommand<CCaptureParamTimeLink, DataModel::ICaptureParam>(
        m_objects, link, &CCaptureParamTimeLink::SetTarget, to.GetString()));
    link->SetTriggerOnModify(TriggersOnModify(attributes));
    const bool periodRead = ReadRefreshTimeAttribute(link, attributes, nullptr);
    // -1 stands for "not given": the link then keeps the duration it was constructed with. An
    // explicit duration_ms="-1" has the same effect.
    const int duration = GetIntAttribute(attributes, "duration_ms", -1);
    if (duration != -1)
        link->SetDuration(duration);
    const bool enabledRead = ReadEnabledAttribute(link, attributes, nullptr);
    // Both results were stored first, so a bad refresh time does not keep the enabled attribute
    // from being read.
    return periodRead && enabledRead;
}

bool CSkinModelFactory::OnParamToStringLink(const Attributes& attributes)
{
    bool result = false;
    // The format is read whenever a link exists, even if its enabled attribute failed, because the
    // call stands to the left of &&.
    if (auto* link = ReadSimpleLink<CCaptureParamToStringLink>(attributes, result))
        result = ReadParamTextFormat(link->GetFormatter(), attributes) && result;
    return result;
}

bool CSkinModelFactory::OnCurveLink(const Attributes& attributes)
{
    bool result = false;
    // The returned pointer is not needed: the model already has the link, and there is nothing
    // more to set on it. The surface, string and property handlers work the same way.
    ReadSimpleLink<CCaptureCurveLink>(attributes, result);
    return result;
}

bool CSkinModelFactory::OnSurfaceLink(const Attributes& attributes)
{
    bool result = false;
    ReadSimpleLink<CCaptureSurfaceLink>(attributes, result);
    return result;
}

bool CSkinModelFactory::OnStringLink(const Attributes& attributes)
{
    bool result = false;
    ReadSimpleLink<CCaptureStringLink>(attributes, result);
    return result;
}

bool CSkinModelFactory::OnPropertyLink(const Attributes& attributes)
{
    bool result = false;
    ReadSimpleLink<CCaptureCustomPropertyLink>(attributes, result);
    return result;
}

// Registered before anything is read, so a link without ends still goes
// with the model.
bool CSkinModelFactory::OnParamMultiLink(const Attributes& attributes)
{
    auto* link = new CMultipleCaptureParamLink;
    m_model.AddLink(link, 1);
    // A false result does not end the element. The attributes below are still applied, and the
    // failure is only carried to the return value.
    bool result = ReadMultiLinkEnds(attributes, *link);
    if (const char* formula = attributes.GetValue("formula"))
    {
        const char* variable = attributes.GetValue("variable");
        if (auto function = BuildFunctionFormula(Charged(formula), variable ? variable : "x"))
            link->SetFunction(function.release(), true);
        else
        {
            Log(Core::IMessageLog::kError, "Cannot create curve for link, invalid formula.");
            result = false;
        }
    }
    else
        link->SetResponseCurve(ParseResponseCurveAttribute(attributes, "response_curve"));
    link->SetMuxFunction(ParseParamMuxFunction(attributes));
    link->SetNormalized(AttributeEquals(attributes, "normalized", "true"));
    result = ReadReverseAttribute(link, attributes, nullptr) && result;
    // An unreadable bound is 0, yet the test is on.
    if (attributes.GetValue("trigger_min"))
    {
        link->EnableTriggerMin(true);
        link->SetTriggerMin(GetDoubleAttribute(attributes, "trigger_min", 0.0));
    }
    // The presence of the attribute turns a bound on, not its value, so trigger_max="0" is a real
    // bound. The two are independent, and giving one leaves the other untouched.
    if (attributes.GetValue("trigger_max"))
    {
        link->EnableTriggerMax(true);
        link->SetTriggerMax(GetDoubleAttribute(attributes, "trigger_max", 0.0));
    }
    return result;
}

// The link keeps its own copy of the operation.
bool CSkinModelFactory::OnCurveMultiLink(const Attributes& attributes)
{
    auto* link = new CMultipleCaptureCurveLink;
    m_model.AddLink(link, 1);
    const bool result = ReadMultiLinkEnds(attributes, *link);
    // When no operation comes back the link stays as constructed, and the element does not fail
    // for it.
    if (const auto operation = ParseCurveMuxOperation(attributes))
        link->SetOperation(operation.get());
    return result;
}

bool CSkinModelFactory::OnStringMultiLink(const Attributes& attributes)
{
    auto* link = new CMultipleCaptureStringLink;
    m_model.AddLink(link, 1);
    // Held until the separator is set, so that a link with missing ends receives it too.
    const bool result = ReadMultiLinkEnds(attributes, *link);
    link->SetSeparator(attributes.GetValue("separator"));
    return result;
}

// Returns true even when an end is missing: ReadLinkEnds has logged it, and the handler of the
// parsing pass returns false for that element. Neither end is marked unless both are present.
bool CSkinModelFactory::OnPreParseLink(const Attributes& attributes)
{
    Core::CCharString from;
    Core::CCharString to;
    if (ReadLinkEnds(attributes, from, to))
    {
        m_referenced->AddExposedPath(from.GetString());
        m_referenced->AddExposedPath(to.GetString());
    }
    return true;
}

// Passes both attributes on as lists, because ReadMultiLinkEnds will split them into several ids,
// where OnPreParseLink takes each as a single path.
bool CSkinModelFactory::OnPreParseMultiLink(const Attributes& attributes)
{
    Core::CCharString from;
    Core::CCharString to;
    if (ReadLinkEnds(attributes, from, to))
    {
        MarkReferencedList(from.GetString());
        MarkReferencedList(to.GetString());
    }
    return true;
}

// ReadConnectionEnds is called for its log message alone. The ids are marked one by one from the
// attributes, so one present end is marked even when the other is missing, unlike in
// OnPreParseLink.
bool CSkinModelFactory::OnPreParseConnection(const Attributes& attributes)
{
    Core::CCharString first;
    Core::CCharString second;
    ReadConnectionEnds(attributes, first, second);
    MarkReferencedObject(attributes, "id1");
    MarkReferencedObject(attributes, "id2");
    return true;
}

} // namespace Morvo::AppEngine
