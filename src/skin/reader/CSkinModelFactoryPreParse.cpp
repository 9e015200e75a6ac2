/*
 * Handles the pre-parse of the model element, plain objects, parameter animators and formula
 * parameters. Apart from setting the model's name, these handlers build nothing: they note the ids
 * that elements refer to. Their result tells whether the pass may go on.
 */
#include "skin/reader/CSkinModelFactory.h"

#include "math/functions/IConstant.h"
#include "skin/formula/FormulaBuilders.h"
#include "skin/model/ISkinModel.h"
#include "skin/parser/AttributeAccessors.h"

namespace Morvo::AppEngine
{

// An object declared persistent or exposed counts as referenced by its own id, even when no other
// element names it.
void CSkinModelFactory::MarkPersistent(
    const Containers::IConstNamedAttributes& attributes)
{
    const bool declared = AttributeEquals(attributes, "persistent", "true") ||
                          AttributeEquals(attributes, "exposed", "true");
    if (declared)
        MarkReferencedObject(attributes, "id");
}

bool CSkinModelFactory::OnPreParseModel(
    const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetValue("id");
    // A model without an id gets an empty name, never a null one.
    m_model.SetName(id ? id : "");
    return true;
}

bool CSkinModelFactory::OnPreParseObject(
    const Containers::IConstNamedAttributes& attributes)
{
    MarkPersistent(attributes);
    return true;
}

bool CSkinModelFactory::OnPreParseParamAnimator(
    const Containers::IConstNamedAttributes& attributes)
{
    MarkReferencedObject(attributes, "param_id");
    MarkPersistent(attributes);
    return true;
}

// An invalid formula fails the pre-parse, and with it the whole load.
bool CSkinModelFactory::OnPreParseFormulaParam(
    const Containers::IConstNamedAttributes& attributes)
{
    bool result = true;
    const char* id = attributes.GetValue("id");
    // Without an id there is nothing to file the references under, so the formula is not even
    // built and the result stays true.
    if (id && *id)
    {
        const auto formula = BuildParametrizedConstantFormula(Charged(attributes.GetValue("formula")));
        result = CollectFormulaReferences(id, formula.get());
    }
    MarkPersistent(attributes);
    return result;
}

} // namespace Morvo::AppEngine
