#pragma once

#include "dsp/descriptions/IParamPositionMapper.h"

namespace Morvo::DataModel::Objects
{

// What every mapper holds: the parameter's value type code, its range and
// the scale that the mapper's own rule derives from the range. Changing the
// range recomputes the scale; nobody is notified.
class CPositionMapperRange : public virtual IParamPositionMapper
{
public:
    void SetType(int type) { m_type = type; }
    void SetMin(double min);
    void SetMax(double max);
    int GetType() const { return m_type; }
    double GetMin() const { return m_min; }
    double GetMax() const { return m_max; }
    double GetScale() const { return m_scale; }

protected:
    using ScaleRule = double (*)(double min, double max);

    CPositionMapperRange(int type, double min, double max, ScaleRule rule);
    CPositionMapperRange(const CPositionMapperRange& other) = default;
    CPositionMapperRange& operator=(const CPositionMapperRange&) = delete;

    // The value snapped or rounded by the parameter's type.
    double Round(double value) const;

    // 1 / (max - min), or 1 for an empty range.
    static double LinearScale(double min, double max);

private:
    int m_type;
    double m_min;
    double m_max;
    double m_scale;
    ScaleRule m_rule;
};

} // namespace Morvo::DataModel::Objects
