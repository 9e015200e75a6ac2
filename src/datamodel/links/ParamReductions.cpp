/*
 * Reduces a sequence of values to one number, either a statistic or an order test answering 1.0 or
 * 0.0, and finds a reduction by its word. Extreme and Ordered hold the shared loops, and the
 * callers supply the comparison. Each walk begins with First, so an iterator may arrive in any
 * position.
 */
#include "datamodel/links/ParamReductions.h"

#include <cstring>

namespace Morvo::DataModel::Objects
{

namespace
{

template <class Keep>
double Extreme(ParamValueIterator& values, Keep keep)
{
    values.First();
    // An empty sequence has no extreme and gives 0.0; GetCurrent may not be used on it.
    if (values.IsDone())
        return 0.0;
    double result = values.GetCurrent()->GetValue();
    for (values.Next(); !values.IsDone(); values.Next())
    {
        const double value = values.GetCurrent()->GetValue();
        // A NaN compares false, so a later one is passed over, but one in first place stays the
        // result.
        if (keep(value, result))
            result = value;
    }
    return result;
}

template <class Holds>
double Ordered(ParamValueIterator& values, Holds holds)
{
    values.First();
    // Nothing contradicts the order here, so it holds; a single value gives 1.0 as well.
    if (values.IsDone())
        return 1.0;
    double previous = values.GetCurrent()->GetValue();
    for (values.Next(); !values.IsDone(); values.Next())
    {
        const double value = values.GetCurrent()->GetValue();
        // Comparing neighbours is enough, and one failing pair settles the answer: 1, 3, 2 fails
        // as increasing at the pair 3, 2.
        if (!holds(previous, value))
        {
            values.Stop();
            return 0.0;
        }
        previous = value;
    }
    return 1.0;
}

} // namespace

double ReduceMax(ParamValueIterator& values)
{
    return Extreme(values, [](double value, double kept) { return value > kept; });
}

double ReduceMin(ParamValueIterator& values)
{
    return Extreme(values, [](double value, double kept) { return value < kept; });
}

double ReduceMean(ParamValueIterator& values)
{
    double sum = 0.0;
    int count = 0;
    for (values.First(); !values.IsDone(); values.Next())
    {
        sum += values.GetCurrent()->GetValue();
        ++count;
    }
    // The test keeps an empty sequence from dividing 0 by 0.
    return count > 0 ? sum / count : 0.0;
}

double ReduceNegMax(ParamValueIterator& values)
{
    // Negates the result, not the values: 2 and 5 give -5, whereas the maximum of the negated
    // values would be -2.
    return -ReduceMax(values);
}

double ReduceNegMin(ParamValueIterator& values)
{
    return -ReduceMin(values);
}

double ReduceNegMean(ParamValueIterator& values)
{
    return -ReduceMean(values);
}

double ReduceIncreasing(ParamValueIterator& values)
{
    return Ordered(values, [](double before, double value) { return value > before; });
}

double ReduceNonDecreasing(ParamValueIterator& values)
{
    return Ordered(values, [](double before, double value) { return value >= before; });
}

double ReduceDecreasing(ParamValueIterator& values)
{
    return Ordered(values, [](double before, double value) { return value < before; });
}

double ReduceNonIncreasing(ParamValueIterator& values)
{
    return Ordered(values, [](double before, double value) { return value <= before; });
}

double ReduceAllEqual(ParamValueIterator& values)
{
    // Equality is exact, without tolerance: 0.1 + 0.2 and 0.3 count as different doubles.
    return Ordered(values, [](double before, double value) { return value == before; });
}

ParamReduction FindParamReduction(const char* word)
{
    static const struct
    {
        const char* word;
        ParamReduction reduction;
    } kReductions[] = {
        {"max", &ReduceMax},        {"min", &ReduceMin},
        {"mean", &ReduceMean},      {"-max", &ReduceNegMax},
        {"-min", &ReduceNegMin},    {"-mean", &ReduceNegMean},
        {"<", &ReduceIncreasing},   {"<=", &ReduceNonDecreasing},
        {">", &ReduceDecreasing},   {">=", &ReduceNonIncreasing},
        {"=", &ReduceAllEqual},
    };
    if (!word)
        return nullptr;
    // The whole word must match, case included: "Max" finds nothing. The null result is one
    // SetMuxFunction accepts, and updates then write nothing.
    for (const auto& entry : kReductions)
        if (std::strcmp(entry.word, word) == 0)
            return entry.reduction;
    return nullptr;
}

} // namespace Morvo::DataModel::Objects
