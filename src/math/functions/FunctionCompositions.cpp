/*
 * Chains two held objects: the inner one, a constant or a function of two variables, yields a
 * number that the outer function of one variable turns into the result. Each member sits in a
 * holder together with an ownership flag. Evaluation uses both without a null check, so
 * constructors must supply both, and each read passes a fallback along. A failure on one member
 * does not stop the writing or reading of the other.
 */
#include "core/runtime/TObjectFactory.h"
#include "core/serialization/CTypeSerializer.h"
#include "core/serialization/IWriteDataStream.h"
#include "math/functions/CBinaryFunctionComposition.h"
#include "math/functions/CConstant.h"
#include "math/functions/CConstantComposition.h"
#include "math/functions/TOwnershipWithCloneTypeDeSerializer.h"
#include "math/functions/detail/SharedFunctions.h"

#include <cassert>

template struct Morvo::Runtime::TStaticFactory<Morvo::Math::CConstantComposition, Morvo::Math::IConstant>;
template struct Morvo::Runtime::TStaticFactory<Morvo::Math::CBinaryFunctionComposition,
                                               Morvo::Math::IBinaryFunction>;

namespace Morvo::Math
{

using detail::SharedAverage;
using detail::SharedIdentity;

namespace
{
bool ReadFunction(const Serialization::IReadDataStream& stream,
                  Core::TOwnershipWithClone<const IFunction>& holder)
{
    // The fallback lends the shared identity without ownership; with true the holder would claim
    // an object that others use too.
    return ReadHeldObject(stream, "function", holder, [&holder] { holder.Set(SharedIdentity(), false); });
}
} // namespace

// Both objects are created for this instance alone, so both are owned.
CConstantComposition::CConstantComposition()
    : m_function(SharedIdentity()->Clone(), true), m_constFunction(new CConstant(0.0), true)
{
}

CConstantComposition::CConstantComposition(const IFunction* function, const IConstant* constFunction,
                                           bool owns)
    : m_function(function, owns), m_constFunction(constFunction, owns)
{
    // One flag covers both arguments, so they are either both handed over or both lent. The assert
    // vanishes when NDEBUG is defined, so callers must keep to the rule themselves.
    assert(function && constFunction && "a composition needs both members");
}

double CConstantComposition::GetValue() const
{
    // With a constant of 3 and Square as the function this gives 9.
    return m_function->Evaluate(m_constFunction->GetValue());
}

bool CConstantComposition::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteObject("function", Serialization::CTypeSerializer(m_function.Get()));
    // The call stands before && ok, so this member is written even after the first one failed.
    ok = stream.WriteObject("constFunction", Serialization::CTypeSerializer(m_constFunction.Get())) && ok;
    return ok;
}

bool CConstantComposition::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Both reads finish before their results are joined; a direct && would skip the constant after
    // a failed function.
    const bool functionRead = ReadFunction(stream, m_function);
    const bool constantRead = ReadHeldObject(stream, "constFunction", m_constFunction,
                                             [this] { m_constFunction.Set(new CConstant(0.0), true); });
    // A false result from either member fails the whole read, whatever the stream's mode.
    return functionRead && constantRead;
}

// Borrows both shared defaults, unlike the constant composition, which starts with objects of its
// own.
CBinaryFunctionComposition::CBinaryFunctionComposition()
    : m_function(SharedIdentity(), false), m_binaryFunction(SharedAverage(), false)
{
}

CBinaryFunctionComposition::CBinaryFunctionComposition(const IFunction* function,
                                                       const IBinaryFunction* binaryFunction, bool owns)
    : m_function(function, owns), m_binaryFunction(binaryFunction, owns)
{
    assert(function && binaryFunction && "a composition needs both members");
}

double CBinaryFunctionComposition::Evaluate(double x, double y) const
{
    // With Sum inside and Square outside, x = 2 and y = 3 give 5 and then 25.
    return m_function->Evaluate(m_binaryFunction->Evaluate(x, y));
}

bool CBinaryFunctionComposition::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteObject("function", Serialization::CTypeSerializer(m_function.Get()));
    ok = stream.WriteObject("binaryFunction", Serialization::CTypeSerializer(m_binaryFunction.Get())) && ok;
    return ok;
}

bool CBinaryFunctionComposition::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool functionRead = ReadFunction(stream, m_function);
    const bool binaryRead = ReadHeldObject(stream, "binaryFunction", m_binaryFunction,
                                           [this] { m_binaryFunction.Set(SharedAverage(), false); });
    // An incremental stream reports success even if a member could not be read; any other stream
    // needs both.
    return (functionRead && binaryRead) || stream.IsIncremental();
}

} // namespace Morvo::Math
