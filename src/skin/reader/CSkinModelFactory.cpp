/*
 * Holds the state a model document is read with: the variables, the id sets and the queues of
 * deferred commands. Code handling the elements notes referenced, persistent and exposed ids here
 * and queues work that has to wait. The object table, the referenced and exposed sets and the
 * script engine come from the target model when there is one, otherwise from the reader's own
 * model, so the constructor sets the target before anything else.
 */
#include "skin/reader/CSkinModelFactory.h"

#include "core/log/IMessageLog.h"
#include "core/strings/CStringTokenizer.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IConstant.h"
#include "math/functions/IFunction.h"
#include "math/functions/TIParametrizedFunction.h"
#include "skin/model/IAppScriptEngine.h"
#include "skin/model/ISkinModel.h"
#include "skin/parser/AttributeAccessors.h"
#include "skin/parser/CSkinParser.h"

#include <cfloat>
#include <charconv>
#include <memory>
#include <string>

namespace Morvo::AppEngine
{

namespace
{

// DBL_MAX as "%f" writes it (all 309 integer digits, six decimals), without
// the process locale: to_chars never uses one.
std::string LargestFiniteDoubleText()
{
    // 309 digits, the point and six decimals make 316 characters, so the conversion cannot run out
    // of room. to_chars writes no terminating zero, hence the string ends at written.ptr.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, DBL_MAX,
                                       std::chars_format::fixed, 6);
    return std::string(buffer, written.ptr);
}

} // namespace

CSkinModelFactory::CSkinModelFactory(Core::IMessageLog& log,
                                     CSkinParser& parser, ISkinModel& model,
                                     ISkinModel* target)
    : m_log(log), m_parser(parser), m_model(model)
{
    SetTargetModel(target);
    // Only a reader without a target installs the default engine; with one, as for collection
    // items, the target's engine is used and its factory is left as it is.
    if (!target)
        if (IAppScriptEngineFactory* factory = GetDefaultScriptEngineFactory())
            m_model.SetScriptEngineFactory(factory);
    CopyParserVariables();
    m_variables.SetValue("_PARAM_MAX_", LargestFiniteDoubleText().c_str());
    RegisterElementHandlers();
}

// Commands bound to objects of an unfinished pass go with the reader.
CSkinModelFactory::~CSkinModelFactory()
{
    Reset();
}

IAppScriptEngineFactory*
CSkinModelFactory::SetScriptEngineFactory(IAppScriptEngineFactory* factory)
{
    return (m_target ? *m_target : m_model).SetScriptEngineFactory(factory);
}

IAppScriptEngine* CSkinModelFactory::GetScriptEngine()
{
    return (m_target ? *m_target : m_model).GetScriptEngine();
}

IAppScriptEngine* CSkinModelFactory::GetScriptEngineIfCreated() const
{
    return (m_target ? *m_target : m_model).GetScriptEngineIfCreated();
}

void CSkinModelFactory::SetTargetModel(ISkinModel* target)
{
    m_target = target;
    ISkinModel& effective = target ? *target : m_model;
    m_objects = &effective.GetObjects();
    m_referenced = effective.GetReferencedObjects();
    m_exposed = effective.GetExposedObjects();
}

void CSkinModelFactory::MarkReferencedObject(
    const Containers::IConstNamedAttributes& attributes, const char* name)
{
    if (const char* value = attributes.GetValue(name))
        m_referenced->AddExposedPath(value);
}

void CSkinModelFactory::MarkReferencedList(const char* text,
                                           ISkinModelExposure* set)
{
    if (!text)
        return;
    // Without a set of its own the list goes to the referenced ids. The text "gain;pan" adds two
    // paths, gain and pan.
    ISkinModelExposure& target = set ? *set : *m_referenced;
    const Core::CCharString list(text);
    CoreUtilities::CStringTokenizer tokens(list, ';');
    for (tokens.First(); !tokens.IsEnd(); tokens.Next())
        target.AddExposedPath(tokens.GetToken().GetString());
}

void CSkinModelFactory::AddPreLinkCommand(Core::TIReturnCommand<bool>* command)
{
    m_preLinkCommands.emplace_back(command);
}

void CSkinModelFactory::AddCountCommand(Core::ICommand* command)
{
    m_countCommands.emplace_back(command);
}

void CSkinModelFactory::AddLinkCommand(Core::TIReturnCommand<bool>* command)
{
    m_linkCommands.emplace_back(command);
}

void CSkinModelFactory::AddPostBuildCommand(
    Core::TIReturnCommand<bool>* command)
{
    m_postBuildCommands.emplace_back(command);
}

void CSkinModelFactory::AddCollection(DataModel::IConstCollection* collection)
{
    m_collections.push_back(collection);
}

void CSkinModelFactory::ApplyPersistentAndExposed(
    const char* id, const Containers::IConstNamedAttributes& attributes)
{
    // Persistent ids stay in the reader's own set, while exposed ids go to the effective model's
    // set.
    if (AttributeEquals(attributes, "persistent", "true"))
        m_persistentIds.AddExposedPath(id);
    if (AttributeEquals(attributes, "exposed", "true"))
        m_exposed->AddExposedPath(id);
}

template <class F>
bool CSkinModelFactory::CollectFormulaReferences(
    const char* name, const Math::TIParametrizedFunction<F>* formula)
{
    // An invalid formula arrives as null; it is reported under the object's name, and false tells
    // the caller that there is nothing to create.
    if (!formula)
    {
        const std::string text = std::string(name ? name : "") +
                                 ": cannot create object (invalid formula)";
        Log(Core::IMessageLog::kError, text.c_str());
        return false;
    }
    using Names = std::unique_ptr<Containers::IConstValueIterator<const char*>>;
    // Parameters, curves and surfaces named in a formula are all noted as ids of other objects.
    // The iterators are bound by reference because a unique_ptr cannot be copied out of the list.
    for (const Names& names :
         {Names(formula->GetParamNames()), Names(formula->GetCurveNames()),
          Names(formula->GetSurfaceNames())})
        for (names->First(); !names->IsEnd(); names->Next())
            m_referenced->AddExposedPath(names->GetValue());
    return true;
}

// The template body lives in this source file, so each kind of formula used from another one has
// to be instantiated here; a further kind needs its own line or it will not link.
template bool CSkinModelFactory::CollectFormulaReferences(
    const char*, const Math::TIParametrizedFunction<Math::IConstant>*);
template bool CSkinModelFactory::CollectFormulaReferences(
    const char*, const Math::TIParametrizedFunction<Math::IFunction>*);
template bool CSkinModelFactory::CollectFormulaReferences(
    const char*, const Math::TIParametrizedFunction<Math::IBinaryFunction>*);

IScriptLoader* CSkinModelFactory::GetScriptLoader()
{
    // Null when the engine does not support script loading; the folder step is then skipped and
    // the caller gets null.
    IScriptLoader* loader = dynamic_cast<IScriptLoader*>(GetScriptEngine());
    // A new engine (after the model's Clear) needs the folder too.
    if (loader && (!m_skinFolderGiven || loader != m_folderLoader))
    {
        loader->SetSkinFolder(m_parser.GetRootFolder());
        m_skinFolderGiven = true;
        m_folderLoader = loader;
    }
    return loader;
}

const char* CSkinModelFactory::Charged(const char* formula)
{
    // The conditional binds last: a null formula passes through uncharged, one the parser refuses
    // to charge becomes null, and otherwise the same pointer comes back.
    return formula && !m_parser.ChargeFormula(formula) ? nullptr : formula;
}

void CSkinModelFactory::Log(int type, const char* text)
{
    m_log.Log(type, text, 0);
}

} // namespace Morvo::AppEngine
