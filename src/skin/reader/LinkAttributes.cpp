/*
 * Turns the "mux_function" word of a many-source link into the operation that joins its sources.
 * The two parsers treat an unknown word differently: parameters fall back to the mean, while
 * curves get null.
 */
#include "skin/reader/LinkAttributes.h"

#include "math/functions/TFunctionsOperation.h"
#include "skin/parser/AttributeAccessors.h"

namespace Morvo::AppEngine
{

DataModel::Objects::ParamReduction ParseParamMuxFunction(const Containers::IConstNamedAttributes& attributes)
{
    const DataModel::Objects::ParamReduction reduction =
        DataModel::Objects::FindParamReduction(attributes.GetValue("mux_function"));
    // Replaces a failed lookup, so callers can use the result without a null check.
    return reduction ? reduction : &DataModel::Objects::ReduceMean;
}

// Each match makes a fresh operation that the caller owns, so two links with the same word never
// share one.
std::unique_ptr<Math::TNFunctionsAggregate<Math::IFunction>>
ParseCurveMuxOperation(const Containers::IConstNamedAttributes& attributes)
{
    using Math::FunctionsLibrary::Difference;
    using Math::FunctionsLibrary::Division;
    using Math::FunctionsLibrary::Product;
    using Math::FunctionsLibrary::Sum;
    const char* name = "mux_function";
    if (AttributeEquals(attributes, name, "+"))
        return std::make_unique<Math::TFunctionsOperation<&Sum>>(0, true);
    if (AttributeEquals(attributes, name, "-"))
        return std::make_unique<Math::TFunctionsOperation<&Difference>>(0, true);
    if (AttributeEquals(attributes, name, "*"))
        return std::make_unique<Math::TFunctionsOperation<&Product>>(0, true);
    if (AttributeEquals(attributes, name, "/"))
        return std::make_unique<Math::TFunctionsOperation<&Division>>(0, true);
    return nullptr;
}

} // namespace Morvo::AppEngine
