#pragma once

#include "core/containers/Array.h"
#include "core/containers/IValueVector.h"

namespace Morvo::Audio::DSP
{

// A vector of parameter values: the output values a filter publishes and the
// values of a built-in program. Indexes outside the vector read 0.0 and
// writes there are ignored.
class CParamsValues : public virtual Containers::IValueVector<double>
{
public:
    // `count` values from `values`, or zeros when none are given.
    explicit CParamsValues(int count = 0, const double* values = nullptr);
    CParamsValues(const CParamsValues& other);
    explicit CParamsValues(const Containers::IConstValueVector<double>& source);
    CParamsValues& operator=(const CParamsValues& other);

    int GetCount() const override { return m_values.GetCount(); }
    double GetValue(int index) const override;
    void SetValue(int index, double value) override;

    // Same count and every value equal.
    bool Equals(const Containers::IConstValueVector<double>& other) const;
    // Copies every value of a vector of the same, non-zero count; otherwise
    // nothing.
    void Assign(const Containers::IConstValueVector<double>& other);
    // Per-sample steps of a ramp from `other` to this vector over n samples:
    // each value becomes (value - other) / n, 0 for n = 0. Only for the same,
    // non-zero count.
    void ComputeIncrements(const Containers::IConstValueVector<double>& other, int n);

    const double* GetData() const { return m_values.GetData(); }

private:
    bool IsInside(int index) const { return index >= 0 && index < m_values.GetCount(); }
    bool Matches(const Containers::IConstValueVector<double>& other) const;

    Core::Array<double> m_values;
};

} // namespace Morvo::Audio::DSP
