#pragma once

#include "core/containers/IValueVector.h"
#include "core/containers/TDynamicVector.h"

namespace Morvo::Audio::DSP
{

// A growable vector of parameter values: the value store of filter
// properties and of aggregate filters. Indexes are not checked: callers keep
// them below the count.
class CDynamicParamsValues : public virtual Containers::IValueVector<double>
{
public:
    // `count` values from `values`, or zeros when none are given.
    explicit CDynamicParamsValues(int count = 0, const double* values = nullptr);
    CDynamicParamsValues(const CDynamicParamsValues& other);
    explicit CDynamicParamsValues(const Containers::IConstValueVector<double>& source);
    CDynamicParamsValues& operator=(const CDynamicParamsValues& other);
    CDynamicParamsValues& operator=(const Containers::IConstValueVector<double>& source);

    int GetCount() const override { return m_values.GetCount(); }
    double GetValue(int index) const override { return m_values[index]; }
    void SetValue(int index, double value) override { m_values[index] = value; }

    // New values are 0.
    void SetCount(int count);
    double* GetData() { return m_values.GetData(); }
    const double* GetData() const { return m_values.GetData(); }

private:
    Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier> m_values;
};

} // namespace Morvo::Audio::DSP
