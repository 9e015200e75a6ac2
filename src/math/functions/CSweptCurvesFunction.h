#pragma once

#include "core/containers/Copiers.h"
#include "core/containers/TDynamicVector.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/detail/CSweptHistory.h"

namespace Morvo::Math
{

class IFunction;

// The recent history of a curve as a surface: evaluated at (x, y) it takes
// the curves around x seconds before the latest point (x <= 0), evaluates
// them at y and interpolates linearly in time; at x >= 0 the latest curve at
// y. Where the history has nothing, and for a retained slot that holds no
// curve, the default curve (0 until set) is evaluated. The history owns its
// curves and default curve; it takes clones of what it is given. Size it
// with SetSize before adding curves (an unsized one refuses them). Stored
// with "version" 1.
class CSweptCurvesFunction : public virtual IBinaryFunction
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CSweptCurvesFunction;

    CSweptCurvesFunction();
    // Clones the default curve and every curve.
    CSweptCurvesFunction(const CSweptCurvesFunction& other);
    CSweptCurvesFunction& operator=(const CSweptCurvesFunction&) = delete;
    ~CSweptCurvesFunction() override;

    // Releases every curve and makes room for at least `n` curves (rounded
    // up to a power of two, at least 1 slot, at most 2^20). Duration, rate
    // estimate and default curve stay.
    void SetSize(unsigned int n);
    // The window length in seconds; stored, not used by evaluation.
    void SetDuration(double duration) { m_history.SetDuration(duration); }
    // Keeps a clone of `function` as the default curve.
    void SetDefaultFunction(const IFunction& function);
    // Adds a clone of `curve` at `time`, releasing the curve it overwrites;
    // false, changing nothing, when the history is unsized or `time` is NaN
    // or not after the latest point.
    bool AddCurve(double time, const IFunction& curve);

    int GetSize() const { return m_history.GetSize(); }
    int GetPointsCount() const { return m_history.GetPointsCount(); }
    int GetCurrentIndex() const { return m_history.GetCurrentIndex(); }
    double GetDuration() const { return m_history.GetDuration(); }
    double GetPointsPerSecond() const { return m_history.GetPointsPerSecond(); }
    // Never null; owned by the history.
    const IFunction* GetDefaultFunction() const { return m_defaultFunction; }

    double Evaluate(double x, double y) const override;
    IBinaryFunction* Clone() const override { return new CSweptCurvesFunction(*this); }
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // A stored curve of the class already held in its slot is read in place.
    // A stored history whose sizes do not make a ring of at least two slots
    // is dropped (the default curve becomes 0) and the read fails unless the
    // stream is incremental; stored indexes beyond the ring are clamped and
    // fail the read. A default curve stored as null, or missing from a
    // non-incremental stream, reads as 0.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    using Curves = Core::TDynamicVector<IFunction*, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    const IFunction& CurveAt(int slot) const;
    bool ReadCurves(const Serialization::IReadDataStream& stream);
    void ReadDefaultFunction(const Serialization::IReadDataStream& stream, bool& ok);
    void ReleaseCurves();
    void ResetDefaultFunction();

    IFunction* m_defaultFunction;
    Curves m_curves;
    detail::CSweptHistory m_history;
};

} // namespace Morvo::Math
