#pragma once

#include "core/containers/Copiers.h"
#include "core/containers/TDynamicVector.h"
#include "math/functions/IFunction.h"
#include "math/functions/detail/CSweptHistory.h"

namespace Morvo::Math
{

// The recent history of a value as a function of time: evaluated at x <= 0
// seconds it gives the value the history had x seconds before its latest
// point, linear between points; at x >= 0 the latest value. Where the history
// has nothing (no point, one point and x < 0, before the oldest retained
// point) it gives the default value. The owner sizes the history with SetSize
// before adding points (an unsized one refuses them), then adds one point per
// tick with increasing times. Stored with "version" 1.
class CSweptValues : public virtual IFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CSweptValues;

    CSweptValues() = default;
    CSweptValues(const CSweptValues&) = default;
    CSweptValues& operator=(const CSweptValues&) = default;

    // Room for at least `n` points (rounded up to a power of two, at least 1
    // slot, at most 2^20), all points dropped. Duration, rate estimate and
    // default stay.
    void SetSize(unsigned int n);
    // The window length in seconds; stored, not used by evaluation.
    void SetDuration(double duration) { m_history.SetDuration(duration); }
    void SetDefaultValue(double value) { m_defaultValue = value; }
    // Adds a point; false, changing nothing, when the history is unsized or
    // `time` is NaN or not after the latest point.
    bool AddPoint(double time, double value);

    int GetSize() const { return m_history.GetSize(); }
    int GetPointsCount() const { return m_history.GetPointsCount(); }
    int GetCurrentIndex() const { return m_history.GetCurrentIndex(); }
    double GetDuration() const { return m_history.GetDuration(); }
    double GetPointsPerSecond() const { return m_history.GetPointsPerSecond(); }
    double GetDefaultValue() const { return m_defaultValue; }

    double Evaluate(double x) const override;
    IFunction* Clone() const override { return new CSweptValues(*this); }
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // A stored history whose sizes do not make a ring of at least two slots
    // is dropped (the default becomes 0) and the read fails unless the stream
    // is incremental; stored indexes beyond the ring are clamped and fail the
    // read.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    using Values = Core::TDynamicVector<double, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    double m_defaultValue = 0.0;
    Values m_values;
    detail::CSweptHistory m_history;
};

} // namespace Morvo::Math
