/*
 * Binds element names to reader members in two tables on the same parser, one for building the
 * model and one for the pre-parse that only notes references. When the parser meets an element, it
 * runs the command held under its name, which calls the member on this reader. Since a name holds
 * one begin and one end handler, registering one table replaces the other's entries for the names
 * they share. A new element therefore usually needs a row in both.
 */
#include "skin/reader/CSkinModelFactory.h"

#include "skin/reader/SkinModelFactoryHandlers.h"

namespace Morvo::AppEngine
{

// The registration order is the element table's; each topic's elements
// take their places in it.
void CSkinModelFactory::RegisterElementHandlers()
{
    // Spares the rows below the parser and the reader, which are the same for all of them.
    auto begin = [this](const char* name, SkinModelFactoryBeginMember member)
    {
        RegisterSkinModelFactoryHandler(m_parser, name, this, member);
    };
    // End members take no attributes, so they have a member type and a registration function of
    // their own.
    auto end = [this](const char* name, SkinModelFactoryEndMember member)
    {
        RegisterSkinModelFactoryEndHandler(m_parser, name, this, member);
    };

    // MODEL, COLLECTION and FOREACH are the elements here with an end handler too, as they have
    // work left once their children have been read.
    begin("MODEL", &CSkinModelFactory::OnModelBegin);
    end("MODEL", &CSkinModelFactory::OnModelEnd);
    begin("PARAM_LINK", &CSkinModelFactory::OnParamLink);
    begin("PARAM_TO_STRING_LINK", &CSkinModelFactory::OnParamToStringLink);
    begin("PARAM_MULTI_LINK", &CSkinModelFactory::OnParamMultiLink);
    begin("PARAM_CONNECTION", &CSkinModelFactory::OnParamConnection);
    begin("CURVE_LINK", &CSkinModelFactory::OnCurveLink);
    begin("SURFACE_LINK", &CSkinModelFactory::OnSurfaceLink);
    begin("CURVE_MULTI_LINK", &CSkinModelFactory::OnCurveMultiLink);
    begin("STRING_LINK", &CSkinModelFactory::OnStringLink);
    begin("STRING_MULTI_LINK", &CSkinModelFactory::OnStringMultiLink);
    begin("PARAM_ANIMATED_LINK", &CSkinModelFactory::OnParamAnimatedLink);
    begin("PROPERTY_LINK", &CSkinModelFactory::OnPropertyLink);
    begin("PARAM", &CSkinModelFactory::OnParam);
    begin("FORMULA_PARAM", &CSkinModelFactory::OnFormulaParam);
    begin("PARAM_ANIMATOR", &CSkinModelFactory::OnParamAnimator);
    begin("CURVE", &CSkinModelFactory::OnCurve);
    begin("FORMULA_CURVE", &CSkinModelFactory::OnFormulaCurve);
    begin("CURVE_FROM_PARAM_OVER_TIME", &CSkinModelFactory::OnCurveFromParamOverTime);
    begin("CURVE_VALUE_PARAM", &CSkinModelFactory::OnCurveValueParam);
    begin("SURFACE", &CSkinModelFactory::OnSurface);
    begin("FORMULA_SURFACE", &CSkinModelFactory::OnFormulaSurface);
    begin("SURFACE_FROM_CURVE_OVER_TIME", &CSkinModelFactory::OnSurfaceFromCurveOverTime);
    begin("SURFACE_VALUE_PARAM", &CSkinModelFactory::OnSurfaceValueParam);
    begin("STRING", &CSkinModelFactory::OnString);
    begin("FUNCTION_INVOKE_ACTION", &CSkinModelFactory::OnFunctionInvokeAction);
    begin("ACTION", &CSkinModelFactory::OnAction);
    begin("ACTION_TRIGGER", &CSkinModelFactory::OnActionTrigger);
    begin("TIMER", &CSkinModelFactory::OnTimer);
    begin("PROPERTY", &CSkinModelFactory::OnProperty);
    // Both persistent lists run the same member, so the two element names are interchangeable in a
    // skin; the exposed list has its own.
    begin("PERSISTENT_PARAMS", &CSkinModelFactory::OnPersistentObjects);
    begin("PERSISTENT_OBJECTS", &CSkinModelFactory::OnPersistentObjects);
    begin("EXPOSED_OBJECTS", &CSkinModelFactory::OnExposedObjects);
    begin("COLLECTION", &CSkinModelFactory::OnCollectionBegin);
    end("COLLECTION", &CSkinModelFactory::OnCollectionEnd);
    // A begin and its end must stay registered as a pair, or what the one opens is not closed by
    // the other.
    begin("FOREACH", &CSkinModelFactory::OnForEachBegin);
    end("FOREACH", &CSkinModelFactory::OnForEachEnd);
    begin("GROUP", &CSkinModelFactory::OnGroup);
    // OnScript refuses a script while m_target is set, so it depends on the collection handlers
    // above keeping that state right.
    begin("SCRIPT", &CSkinModelFactory::OnScript);
}

// Has no row for TIMER and none for the end of MODEL, so registering this table leaves whatever
// the parser holds for those two as it was.
void CSkinModelFactory::RegisterPreParseHandlers()
{
    auto begin = [this](const char* name, SkinModelFactoryBeginMember member)
    {
        RegisterSkinModelFactoryHandler(m_parser, name, this, member);
    };
    auto end = [this](const char* name, SkinModelFactoryEndMember member)
    {
        RegisterSkinModelFactoryEndHandler(m_parser, name, this, member);
    };

    begin("MODEL", &CSkinModelFactory::OnPreParseModel);
    // Links with a single source share one member whatever kind of object they join, since only
    // the ids matter in this pass. The multi links share another, and PARAM_CONNECTION has its
    // own.
    begin("PARAM_LINK", &CSkinModelFactory::OnPreParseLink);
    begin("PARAM_TO_STRING_LINK", &CSkinModelFactory::OnPreParseLink);
    begin("PARAM_MULTI_LINK", &CSkinModelFactory::OnPreParseMultiLink);
    begin("PARAM_CONNECTION", &CSkinModelFactory::OnPreParseConnection);
    begin("CURVE_LINK", &CSkinModelFactory::OnPreParseLink);
    begin("SURFACE_LINK", &CSkinModelFactory::OnPreParseLink);
    begin("CURVE_MULTI_LINK", &CSkinModelFactory::OnPreParseMultiLink);
    begin("STRING_LINK", &CSkinModelFactory::OnPreParseLink);
    begin("STRING_MULTI_LINK", &CSkinModelFactory::OnPreParseMultiLink);
    begin("PARAM_ANIMATED_LINK", &CSkinModelFactory::OnPreParseLink);
    begin("PROPERTY_LINK", &CSkinModelFactory::OnPreParseLink);
    // Plain objects need only the persistent step: a PARAM with id "a" and persistent "true" marks
    // "a", and without such a declaration it marks nothing.
    begin("PARAM", &CSkinModelFactory::OnPreParseObject);
    begin("CURVE", &CSkinModelFactory::OnPreParseObject);
    begin("SURFACE", &CSkinModelFactory::OnPreParseObject);
    begin("STRING", &CSkinModelFactory::OnPreParseObject);
    begin("FUNCTION_INVOKE_ACTION", &CSkinModelFactory::OnPreParseFunctionInvokeAction);
    begin("ACTION", &CSkinModelFactory::OnPreParseAction);
    begin("ACTION_TRIGGER", &CSkinModelFactory::OnPreParseActionTrigger);
    begin("PROPERTY", &CSkinModelFactory::OnPreParseObject);
    // Marks the driving "param_id" whether or not the animator itself is persistent.
    begin("PARAM_ANIMATOR", &CSkinModelFactory::OnPreParseParamAnimator);
    // Notes "param_id" and the persistent step, as for the animator.
    begin("CURVE_FROM_PARAM_OVER_TIME", &CSkinModelFactory::OnPreParseParamAnimator);
    begin("CURVE_VALUE_PARAM", &CSkinModelFactory::OnPreParseCurveValueParam);
    begin("SURFACE_FROM_CURVE_OVER_TIME", &CSkinModelFactory::OnPreParseSurfaceRecorder);
    begin("SURFACE_VALUE_PARAM", &CSkinModelFactory::OnPreParseSurfaceValueParam);
    // Unlike the plain objects, this one can fail the pass, as its formula is built and searched
    // for names here.
    begin("FORMULA_PARAM", &CSkinModelFactory::OnPreParseFormulaParam);
    begin("FORMULA_CURVE", &CSkinModelFactory::OnPreParseFormulaCurve);
    begin("FORMULA_SURFACE", &CSkinModelFactory::OnPreParseFormulaSurface);
    // All three id lists share one member here, though the build treats the exposed one apart.
    begin("PERSISTENT_PARAMS", &CSkinModelFactory::OnPreParseIdLists);
    begin("PERSISTENT_OBJECTS", &CSkinModelFactory::OnPreParseIdLists);
    begin("EXPOSED_OBJECTS", &CSkinModelFactory::OnPreParseIdLists);
    begin("COLLECTION", &CSkinModelFactory::OnPreParseCollectionBegin);
    end("COLLECTION", &CSkinModelFactory::OnPreParseCollectionEnd);
    // FOREACH opens just as COLLECTION does but closes through a member of its own, so a change to
    // the shared begin must suit both ends.
    begin("FOREACH", &CSkinModelFactory::OnPreParseCollectionBegin);
    end("FOREACH", &CSkinModelFactory::OnPreParseForEachEnd);
    begin("GROUP", &CSkinModelFactory::OnPreParseGroup);
    // Marks only the ids in "requires"; the script file itself is not opened until the build.
    begin("SCRIPT", &CSkinModelFactory::OnPreParseScript);
}

} // namespace Morvo::AppEngine
