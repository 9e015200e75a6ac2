/*
 * Supplies fakes for tests that need to control time and see how functions are evaluated. The
 * curve and surface functions forward to a shared trace, which both computes their result and
 * records the call, so a test can keep its own pointer to the trace and read it after clones have
 * done the work. Small helpers build and read ARGB pixels for comparison.
 */
#pragma once

#include "ControlsTestSupport.h"
#include "ImageWidgetsTestSupport.h"

#include "core/threads/IPreciseCounter.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <set>

namespace ControlsTests
{

// A counter the test moves by hand, in microseconds.
class FakeClock : public Morvo::System::IPreciseCounter
{
public:
    int64_t Read() const override { return now; }
    int64_t GetFrequency() const override { return 1000000; }
    // Fractions of a microsecond are cut off: 1.5 ms adds 1500, 0.0004 ms adds nothing.
    void AdvanceMs(double ms) { now += int64_t(ms * 1000.0); }

    int64_t now = 0;
};

// What a traced function computes and the arguments it was called with,
// shared by every clone (capture objects keep clones).
struct Trace
{
    std::function<double(double, double)> value = [](double, double)
    {
        return 0.0;
    };
    int calls = 0;
    // The sets keep distinct arguments, so calls can exceed their sizes when a point is evaluated
    // again.
    std::set<double> xs;
    std::set<double> ys;

    // Clears the record but keeps the value function, so counting can restart midway through a
    // test.
    void Forget()
    {
        calls = 0;
        xs.clear();
        ys.clear();
    }
};

class TracedCurveFunction : public virtual Morvo::Math::IFunction
{
public:
    explicit TracedCurveFunction(std::shared_ptr<Trace> trace) : m_trace(std::move(trace)) {}
    double Evaluate(double x) const override
    {
        ++m_trace->calls;
        m_trace->xs.insert(x);
        // A curve has no y, so the two-argument function gets 0 and ys stays untouched.
        return m_trace->value(x, 0.0);
    }
    // The clone shares the trace pointer, so its calls land in the same counts.
    IFunction* Clone() const override { return new TracedCurveFunction(m_trace); }
    const char* GetTypeId() const override { return "TracedCurveFunction"; }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }

private:
    std::shared_ptr<Trace> m_trace;
};

class TracedSurfaceFunction : public virtual Morvo::Math::IBinaryFunction
{
public:
    explicit TracedSurfaceFunction(std::shared_ptr<Trace> trace) : m_trace(std::move(trace)) {}
    double Evaluate(double x, double y) const override
    {
        ++m_trace->calls;
        m_trace->xs.insert(x);
        m_trace->ys.insert(y);
        return m_trace->value(x, y);
    }
    IBinaryFunction* Clone() const override { return new TracedSurfaceFunction(m_trace); }
    const char* GetTypeId() const override { return "TracedSurfaceFunction"; }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }

private:
    std::shared_ptr<Trace> m_trace;
};

// An opaque grey as the un-premultiplied pixels read back.
inline uint32_t Grey(int level)
{
    // Repeats the level in all three colour bytes: 128 gives 0xFF808080. The level must lie in 0
    // to 255, or it spills into neighbouring bytes.
    return 0xFF000000u | uint32_t(level) * 0x010101u;
}

inline uint32_t Opaque(const Morvo::Graphics::CRGBColor& c)
{
    return 0xFF000000u | uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b;
}

// The grey level of a pixel (its red byte).
inline int Level(const ws::test::Image& image, int x, int y)
{
    return int(image.argb(x, y) >> 16 & 0xFF);
}

} // namespace ControlsTests
