/*
 * Settles which pairings of sample type and interpolator exist as plain, circular and deprecated
 * circular table functions. Each pairing is compiled in full by an explicit instantiation, then
 * handed to the object factory as an IFunction by a second one. The two lists name the same
 * classes, so a new pairing belongs in both.
 */
#include "core/runtime/TObjectFactory.h"
#include "math/tables/TCircularLUTFunction.h"
#include "math/tables/TDeprecatedCircularLUTFunction.h"
#include "math/tables/TLUTFunction.h"

// Registers the lookup-table functions while the program loads.

namespace
{
using namespace Morvo::Core;

// Gives the interpolator the sample type twice: Table<float, TLinearInterpolator> is
// TLookupTable<float, TLinearInterpolator<float, float>>, the form on which the circular class ids
// are specialized.
template <class T, template <class, class> class I>
using Table = TLookupTable<T, I<T, T>>;
} // namespace

namespace Morvo::Math
{
// Explicit instantiation compiles every member, even uncalled ones, so a mistake in a template
// body shows up here.
template class TLUTFunction<Table<float, TNearestInterpolator>>;
template class TLUTFunction<Table<float, TLinearInterpolator>>;
template class TLUTFunction<Table<float, TConstrainedSplineInterpolator>>;
template class TLUTFunction<Table<double, TNearestInterpolator>>;
template class TLUTFunction<Table<double, TLinearInterpolator>>;
template class TLUTFunction<Table<double, TConstrainedSplineInterpolator>>;
template class TCircularLUTFunction<Table<float, TNearestInterpolator>>;
template class TCircularLUTFunction<Table<float, TLinearInterpolator>>;
template class TCircularLUTFunction<Table<float, TConstrainedSplineInterpolator>>;
// The only double ring: TCircularLUTFunctionClassId has no specialization for double with the
// other two interpolators, so adding one here needs its class id first.
template class TCircularLUTFunction<Table<double, TConstrainedSplineInterpolator>>;
template class TDeprecatedCircularLUTFunction<Table<float, TConstrainedSplineInterpolator>>;
} // namespace Morvo::Math

// Used at global scope, hence the full qualification; the expansion brings its own semicolon, so
// the uses have none.
#define MORVO_REGISTER_LUT_FUNCTION(Function, Type, Interpolator)                                            \
    template struct Morvo::Runtime::TStaticFactory<Morvo::Math::Function<Table<Type, Interpolator>>,         \
                                                   Morvo::Math::IFunction>;
MORVO_REGISTER_LUT_FUNCTION(TLUTFunction, float, TNearestInterpolator)
MORVO_REGISTER_LUT_FUNCTION(TLUTFunction, float, TLinearInterpolator)
MORVO_REGISTER_LUT_FUNCTION(TLUTFunction, float, TConstrainedSplineInterpolator)
MORVO_REGISTER_LUT_FUNCTION(TLUTFunction, double, TNearestInterpolator)
MORVO_REGISTER_LUT_FUNCTION(TLUTFunction, double, TLinearInterpolator)
MORVO_REGISTER_LUT_FUNCTION(TLUTFunction, double, TConstrainedSplineInterpolator)
MORVO_REGISTER_LUT_FUNCTION(TCircularLUTFunction, float, TNearestInterpolator)
MORVO_REGISTER_LUT_FUNCTION(TCircularLUTFunction, float, TLinearInterpolator)
MORVO_REGISTER_LUT_FUNCTION(TCircularLUTFunction, float, TConstrainedSplineInterpolator)
MORVO_REGISTER_LUT_FUNCTION(TCircularLUTFunction, double, TConstrainedSplineInterpolator)
MORVO_REGISTER_LUT_FUNCTION(TDeprecatedCircularLUTFunction, float, TConstrainedSplineInterpolator)
#undef MORVO_REGISTER_LUT_FUNCTION
