#pragma once

#include "core/runtime/RegisteredIds.h"
#include "effect/TRelaxedAtomic.h"
#include "math/functions/IFunction.h"

namespace PluginsFilters
{

// A curve on 0..1 of three straight lines joined by two rounded knees: below
// the lower knee point a line through 0 (downRatio), between the knee points
// a line through both (midRatio), above the upper one a line of its own
// (upRatio). Each knee is a parabola of half-width upKnee or downKnee that
// meets both lines with value and slope. The default is the identity.
//
// The audio thread may change the curve while another thread evaluates or
// copies it: every field is a relaxed atomic, and a reader accepts a curve
// that changes under it.
class CWaveShapingFunction : public virtual Morvo::Math::IFunction
{
public:
    static constexpr const char* ClassId = Morvo::Runtime::ClassIds::CWaveShapingFunction;
    // Also created as itself, under its class id.
    static constexpr const char* InterfaceId = ClassId;

    CWaveShapingFunction() = default;
    CWaveShapingFunction(const CWaveShapingFunction&) = default;
    CWaveShapingFunction& operator=(const CWaveShapingFunction&) = default;

    // Sets the curve from user values: the knee points, the knee rounding
    // (0..1 of the room each knee has), the drive factor that moves every knee
    // off the diagonal towards 0, and the value at x = 1 of the upper line.
    // Knee points given in the wrong order are swapped; slopes that would
    // divide by zero fall back to 1 (lower and middle line) and to the middle
    // slope (upper line).
    void SetShape(double xDown, double yDown, double xUp, double yUp, double smooth, double drive, double yMax);

    double GetUpKnee() const { return m_upKnee; }
    double GetDownKnee() const { return m_downKnee; }
    double GetXUp() const { return m_xUp; }
    double GetYUp() const { return m_yUp; }
    double GetUpRatio() const { return m_upRatio; }
    double GetMidRatio() const { return m_midRatio; }
    double GetXDown() const { return m_xDown; }
    double GetYDown() const { return m_yDown; }
    double GetDownRatio() const { return m_downRatio; }

    // The fields at one moment, as plain values: a run of evaluations
    // keeps them in registers instead of loading every field again.
    struct Shape
    {
        double upKnee, downKnee, xUp, yUp, upRatio, midRatio, xDown, yDown, downRatio;
        double upBlendQuadratic, upBlendLinear, downBlendQuadratic, downBlendLinear;

        double Apply(double x) const
        {
            // The comparisons are written so that a knee width of 0, a
            // negative one or NaN never reaches the division.
            double d = x - xUp;
            if (d >= upKnee)
                return yUp + upRatio * d;
            if (d >= -upKnee)
                return yUp + (d * d / upKnee + upKnee) * upBlendQuadratic + upBlendLinear * d;

            d = x - xDown;
            if (d >= downKnee)
                return yDown + midRatio * d;
            if (d >= -downKnee)
                return yDown + (d * d / downKnee + downKnee) * downBlendQuadratic + downBlendLinear * d;
            return downRatio * x;
        }
    };
    Shape GetShape() const
    {
        return Shape{m_upKnee,           m_downKnee,      m_xUp,
                     m_yUp,              m_upRatio,       m_midRatio,
                     m_xDown,            m_yDown,         m_downRatio,
                     m_upBlendQuadratic, m_upBlendLinear, m_downBlendQuadratic,
                     m_downBlendLinear};
    }

    double Evaluate(double x) const override { return Apply(x); }
    // Evaluate without the virtual call, for the audio path.
    double Apply(double x) const { return GetShape().Apply(x); }
    CWaveShapingFunction* Clone() const override { return new CWaveShapingFunction(*this); }
    const char* GetTypeId() const override { return ClassId; }
    // "upKnee", "downKnee", "xUp", "yUp", "upRatio", "midRatio", "xDown",
    // "yDown", "downRatio"; the knee blends are derived and not stored.
    bool SerializeTo(Morvo::Serialization::IWriteDataStream& stream) const override;
    // Reading stops at the first missing key and fails; the values read
    // before it are kept. The knee blends follow the ratios either way.
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream& stream) override;

private:
    void UpdateBlends();

    TRelaxedAtomic<double> m_upKnee = 0.0;
    TRelaxedAtomic<double> m_downKnee = 0.0;
    TRelaxedAtomic<double> m_xUp = 1.0;
    TRelaxedAtomic<double> m_yUp = 1.0;
    TRelaxedAtomic<double> m_upRatio = 1.0;
    TRelaxedAtomic<double> m_midRatio = 1.0;
    TRelaxedAtomic<double> m_xDown = 1.0;
    TRelaxedAtomic<double> m_yDown = 0.0;
    TRelaxedAtomic<double> m_downRatio = 1.0;
    // Quadratic and linear terms of the two knee parabolas. Only read inside
    // a knee, which a width of 0 never has.
    TRelaxedAtomic<double> m_upBlendQuadratic = 0.0;
    TRelaxedAtomic<double> m_upBlendLinear = 1.0;
    TRelaxedAtomic<double> m_downBlendQuadratic = 0.0;
    TRelaxedAtomic<double> m_downBlendLinear = 1.0;
};

} // namespace PluginsFilters
