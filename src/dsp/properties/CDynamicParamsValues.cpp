/*
 * Stores parameter values in one growable array, filled from a raw array, another instance or any
 * vector behind the value interface, with zeros wherever SetCount adds entries.
 */
#include "dsp/properties/CDynamicParamsValues.h"

namespace Morvo::Audio::DSP
{

CDynamicParamsValues::CDynamicParamsValues(int count, const double* values)
{
    // SetCount has already zeroed the entries, so a null `values` leaves zeros; otherwise it must
    // point to at least `count` doubles.
    SetCount(count);
    if (values)
        for (int i = 0; i < m_values.GetCount(); ++i)
            m_values[i] = values[i];
}

CDynamicParamsValues::CDynamicParamsValues(const CDynamicParamsValues& other)
    : Containers::IConstCount(), Containers::IConstValueVector<double>(), Containers::IValueVector<double>(),
      m_values(other.m_values)
{
}

CDynamicParamsValues::CDynamicParamsValues(const Containers::IConstValueVector<double>& source)
{
    *this = source;
}

CDynamicParamsValues& CDynamicParamsValues::operator=(const CDynamicParamsValues& other)
{
    m_values = other.m_values;
    return *this;
}

CDynamicParamsValues& CDynamicParamsValues::operator=(const Containers::IConstValueVector<double>& source)
{
    if (&source == this)
        return *this;
    m_values.SetCount(source.GetCount(), false);
    for (int i = 0; i < m_values.GetCount(); ++i)
        m_values[i] = source.GetValue(i);
    return *this;
}

void CDynamicParamsValues::SetCount(int count)
{
    const int oldCount = m_values.GetCount();
    m_values.SetCount(count, false);
    // Growing from 3 to 5 zeroes indexes 3 and 4; when shrinking, the loop does not run.
    for (int i = oldCount; i < m_values.GetCount(); ++i)
        m_values[i] = 0.0;
}

} // namespace Morvo::Audio::DSP
