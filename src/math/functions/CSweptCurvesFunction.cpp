/*
 * Keeps a ring of cloned curves beside a history object that tracks their times, and interpolates
 * between them. The history picks the slots: SetSize sizes both together, AddCurve asks it where a
 * new curve goes, and Evaluate asks it which slots surround x. The curve pointers are raw and
 * owned, so a slot's curve is deleted before the slot is overwritten or dropped. Reading takes
 * curves, history and default curve separately, then checks that the curve count fits the ring.
 */
#include "math/functions/CSweptCurvesFunction.h"

#include "core/runtime/TObjectFactory.h"
#include "core/serialization/CTypeSerializer.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/TRuntimeDeSerializer.h"
#include "core/serialization/TVectorSerializer.h"
#include "math/functions/CConstantFunction.h"

#include <algorithm>

template struct Morvo::Runtime::TStaticFactory<Morvo::Math::CSweptCurvesFunction,
                                               Morvo::Math::IBinaryFunction>;

namespace Morvo::Math
{

namespace
{
using Curves = Core::TDynamicVector<IFunction*, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

// The curves seen as a vector of typed-object writers (null slots write as
// null).
class CCurveWriters
{
public:
    explicit CCurveWriters(const Curves& curves) : m_curves(curves) {}
    int GetCount() const { return m_curves.GetCount(); }
    Serialization::CTypeSerializer operator[](int i) const
    {
        return Serialization::CTypeSerializer(m_curves[i]);
    }

private:
    // A reference, so the adapter must not outlive the vector; SerializeTo uses one for a single
    // call.
    const Curves& m_curves;
};

// Reads one stored curve, in place when it already holds one of that class.
// Never releases what it held: the history compares and decides.
struct CCurveReader : public virtual Serialization::IDeSerialize
{
    IFunction* curve = nullptr;

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        return Serialization::TRuntimeDeSerializer<IFunction>(&curve).DeSerializeFrom(stream);
    }
};
} // namespace

CSweptCurvesFunction::CSweptCurvesFunction() : m_defaultFunction(new CConstantFunction(0.0)) {}

CSweptCurvesFunction::CSweptCurvesFunction(const CSweptCurvesFunction& other)
    : m_defaultFunction(other.m_defaultFunction->Clone()), m_curves(other.m_curves.GetCount()),
      m_history(other.m_history)
{
    try
    {
        for (int i = 0; i < m_curves.GetCount(); ++i)
            m_curves[i] = other.m_curves[i] ? other.m_curves[i]->Clone() : nullptr;
    }
    catch (...)
    {
        // The destructor does not run for an object whose constructor throws, so the clones made
        // so far are released here.
        ReleaseCurves();
        delete m_defaultFunction;
        throw;
    }
}

CSweptCurvesFunction::~CSweptCurvesFunction()
{
    ReleaseCurves();
    delete m_defaultFunction;
}

void CSweptCurvesFunction::SetSize(unsigned int n)
{
    // Must come before the count changes, since the vector holds raw pointers and dropping them
    // would leak the curves.
    ReleaseCurves();
    // The history returns the rounded size, which the curve vector must share: n = 5 gives 8 slots
    // in both.
    const int size = m_history.SetSize(n);
    m_curves.SetCount(0, false);
    m_curves.SetCount(size, false);
    std::fill(m_curves.begin(), m_curves.end(), nullptr);
}

void CSweptCurvesFunction::SetDefaultFunction(const IFunction& function)
{
    // Cloning before the delete lets a caller pass the current default curve itself.
    IFunction* clone = function.Clone();
    delete m_defaultFunction;
    m_defaultFunction = clone ? clone : new CConstantFunction(0.0);
}

bool CSweptCurvesFunction::AddCurve(double time, const IFunction& curve)
{
    if (m_history.GetSize() == 0)
        return false;
    // Cloned before the history changes, so a Clone that throws adds no time without a curve, and
    // `curve` may be the one about to be overwritten.
    IFunction* clone = curve.Clone();
    const int slot = m_history.Add(time);
    if (slot < 0)
    {
        // The time was refused and no slot took the clone, so it is released here.
        delete clone;
        return false;
    }
    delete m_curves[slot];
    m_curves[slot] = clone;
    return true;
}

// Returns a reference to the default curve for an empty slot, so Evaluate needs no null checks.
const IFunction& CSweptCurvesFunction::CurveAt(int slot) const
{
    return m_curves[slot] ? *m_curves[slot] : *m_defaultFunction;
}

double CSweptCurvesFunction::Evaluate(double x, double y) const
{
    using CPlace = detail::CSweptHistory::CPlace;
    const CPlace place = m_history.Locate(x);
    switch (place.kind)
    {
    case CPlace::Latest:
        return CurveAt(place.first).Evaluate(y);
    case CPlace::Between:
    {
        const double a = CurveAt(place.first).Evaluate(y);
        const double b = CurveAt(place.second).Evaluate(y);
        // Linear in time: with a = 2 at ta = 10 and b = 6 at tb = 14, time 11 gives 2 + 4 * 1 / 4
        // = 3.
        return a + (b - a) * (place.time - place.ta) / (place.tb - place.ta);
    }
    case CPlace::Default:
        break;
    }
    return m_defaultFunction->Evaluate(y);
}

bool CSweptCurvesFunction::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const CCurveWriters writers(m_curves);
    bool ok = stream.WriteInt("version", 1);
    // The write stands left of `&& ok`, so it still runs after an earlier failure and the result
    // remembers that failure.
    ok = stream.WriteObject("values", Serialization::TVectorSerializer<CCurveWriters>(&writers, "value")) &&
         ok;
    ok = m_history.Write(stream) && ok;
    return stream.WriteObject("defaultValue", Serialization::CTypeSerializer(m_defaultFunction)) && ok;
}

bool CSweptCurvesFunction::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    int version = 0;
    stream.ReadInt("version", version);
    bool ok = ReadCurves(stream);
    ok = m_history.Read(stream, true) && ok;
    ReadDefaultFunction(stream, ok);

    const bool consistent = m_history.FitsRing(m_curves.GetCount());
    if (!consistent)
    {
        ReleaseCurves();
        m_curves.SetCount(0, true);
        m_history.Clear();
        ResetDefaultFunction();
    }
    const bool result = (ok && consistent) || stream.IsIncremental();
    // ClampIndexes stands first so that it runs even when the read has already failed.
    return m_history.ClampIndexes() && result;
}

bool CSweptCurvesFunction::ReadCurves(const Serialization::IReadDataStream& stream)
{
    const int oldCount = m_curves.GetCount();
    Core::TDynamicVector<CCurveReader> readers(oldCount);
    // The readers start with the present curves, which allows reading in place; until the read
    // succeeds, m_curves keeps its own pointers.
    for (int i = 0; i < oldCount; ++i)
        readers[i].curve = m_curves[i];
    Serialization::TDynamicVectorDeSerializer<Core::TDynamicVector<CCurveReader>> reader(&readers, "value");
    const bool ok = stream.ReadObject("values", reader);
    const int newCount = readers.GetCount();
    if (!ok)
    {
        for (int i = 0; i < newCount; ++i)
        {
            IFunction* made = readers[i].curve;
            // Only curves created by the failed read are deleted: those in added slots, or those
            // whose pointer differs from the slot's. The others still belong to m_curves.
            if (made && (i >= oldCount || made != m_curves[i]))
                delete made;
        }
        return false;
    }

    // Curves beyond the new count are deleted while their pointers can still be reached: going
    // from 4 to 2 releases slots 2 and 3.
    for (int i = newCount; i < oldCount; ++i)
        delete m_curves[i];
    m_curves.SetCount(newCount, false);
    // Added slots must be null before the loop below, which deletes whatever a slot holds when a
    // new curve arrives.
    for (int i = oldCount; i < newCount; ++i)
        m_curves[i] = nullptr;
    for (int i = 0; i < newCount; ++i)
    {
        IFunction* read = readers[i].curve;
        if (read && read != m_curves[i])
        {
            delete m_curves[i];
            m_curves[i] = read;
        }
    }
    return true;
}

void CSweptCurvesFunction::ReadDefaultFunction(const Serialization::IReadDataStream& stream, bool& ok)
{
    // Starts as the present default, so an unchanged pointer afterwards means it was read in place
    // and must not be deleted.
    IFunction* read = m_defaultFunction;
    Serialization::TRuntimeDeSerializer<IFunction> reader(&read);
    if (!stream.ReadObject("defaultValue", reader))
    {
        ok = false;
        if (!stream.IsIncremental())
            read = nullptr;
    }
    if (!read)
        read = new CConstantFunction(0.0);
    if (read != m_defaultFunction)
    {
        delete m_defaultFunction;
        m_defaultFunction = read;
    }
}

void CSweptCurvesFunction::ReleaseCurves()
{
    for (IFunction*& curve : m_curves)
    {
        delete curve;
        // Nulling the slot keeps a later release, such as the destructor's, from deleting the
        // curve twice.
        curve = nullptr;
    }
}

void CSweptCurvesFunction::ResetDefaultFunction()
{
    // Allocated first, so the old default stays valid if the allocation throws.
    IFunction* fresh = new CConstantFunction(0.0);
    delete m_defaultFunction;
    m_defaultFunction = fresh;
}

} // namespace Morvo::Math
