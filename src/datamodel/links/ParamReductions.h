#pragma once

#include "core/containers/IConstIterator.h"
#include "core/events/TIValue.h"

namespace Morvo::DataModel::Objects
{

// The values a many-source parameter link combines, in source order.
using ParamValueIterator = Containers::IConstIterator<Core::TIConstValue<double>>;
// Combines the values into one; the iterator is walked from First.
using ParamReduction = double (*)(ParamValueIterator& values);

// Largest, smallest and mean value; 0.0 without values.
double ReduceMax(ParamValueIterator& values);
double ReduceMin(ParamValueIterator& values);
double ReduceMean(ParamValueIterator& values);
// The same negated.
double ReduceNegMax(ParamValueIterator& values);
double ReduceNegMin(ParamValueIterator& values);
double ReduceNegMean(ParamValueIterator& values);
// 1.0 when every value relates so to the one before it, else 0.0: strictly
// increasing, not decreasing, strictly decreasing, not increasing, all
// equal. They stop at the first pair that fails; one value passes.
double ReduceIncreasing(ParamValueIterator& values);
double ReduceNonDecreasing(ParamValueIterator& values);
double ReduceDecreasing(ParamValueIterator& values);
double ReduceNonIncreasing(ParamValueIterator& values);
double ReduceAllEqual(ParamValueIterator& values);

// The reduction a skin's "mux_function" word names ("max", "min", "mean",
// "-max", "-min", "-mean", "<", "<=", ">", ">=", "="), compared exactly;
// null for null or any other word, so that the reader picks its fallback.
ParamReduction FindParamReduction(const char* word);

} // namespace Morvo::DataModel::Objects
