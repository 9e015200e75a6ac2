/*
 * Holds a fixed-size vector of doubles and does whole-vector work on it: copying, comparing and
 * turning end values into ramp steps. The single-value accessors check the index, while the
 * whole-vector methods compare counts first and then read straight through.
 */
#include "dsp/properties/CParamsValues.h"

namespace Morvo::Audio::DSP
{

CParamsValues::CParamsValues(int count, const double* values) : m_values(count)
{
    if (values)
        for (int i = 0; i < m_values.GetCount(); ++i)
            m_values[i] = values[i];
}

CParamsValues::CParamsValues(const CParamsValues& other)
    : Containers::IConstCount(), Containers::IConstValueVector<double>(), Containers::IValueVector<double>(),
      m_values(other.m_values)
{
}

CParamsValues::CParamsValues(const Containers::IConstValueVector<double>& source) : m_values(source.GetCount())
{
    for (int i = 0; i < m_values.GetCount(); ++i)
        m_values[i] = source.GetValue(i);
}

CParamsValues& CParamsValues::operator=(const CParamsValues& other)
{
    m_values = other.m_values;
    return *this;
}

double CParamsValues::GetValue(int index) const
{
    return IsInside(index) ? m_values[index] : 0.0;
}

void CParamsValues::SetValue(int index, double value)
{
    if (IsInside(index))
        m_values[index] = value;
}

bool CParamsValues::Matches(const Containers::IConstValueVector<double>& other) const
{
    // Two empty vectors do not match, which makes Assign and ComputeIncrements do nothing for
    // them.
    return m_values.GetCount() != 0 && other.GetCount() == m_values.GetCount();
}

bool CParamsValues::Equals(const Containers::IConstValueVector<double>& other) const
{
    // Matches would not serve here, as two empty vectors count as equal.
    if (other.GetCount() != m_values.GetCount())
        return false;
    for (int i = 0; i < m_values.GetCount(); ++i)
        if (m_values[i] != other.GetValue(i))
            return false;
    return true;
}

void CParamsValues::Assign(const Containers::IConstValueVector<double>& other)
{
    if (!Matches(other))
        return;
    for (int i = 0; i < m_values.GetCount(); ++i)
        m_values[i] = other.GetValue(i);
}

void CParamsValues::ComputeIncrements(const Containers::IConstValueVector<double>& other, int n)
{
    if (!Matches(other))
        return;
    // Works in place, so the end values are replaced by the steps. An end of 5 and a start of 1
    // over 8 samples leave (5 - 1) / 8 = 0.5.
    for (int i = 0; i < m_values.GetCount(); ++i)
        m_values[i] = n == 0 ? 0.0 : (m_values[i] - other.GetValue(i)) / n;
}

} // namespace Morvo::Audio::DSP
