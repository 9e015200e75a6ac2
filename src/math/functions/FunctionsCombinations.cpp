/*
 * Evaluates two operands of one kind, constants or functions of one or two variables, and joins
 * their values with a binary function. The template base holds the three pointers and copies,
 * stores and frees them, while the derived classes add evaluation and defaults. A single flag
 * tells whether all three members are owned or all are borrowed, so they change sides together.
 * Default-built objects borrow shared instances; copies, and objects that have been read, own
 * theirs. Reading works on local pointers first and then moves them into the members through
 * Replace.
 */
#include "core/runtime/TObjectFactory.h"
#include "core/serialization/CTypeSerializer.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/TRuntimeDeSerializer.h"
#include "math/functions/CBinaryFunctionsCombination.h"
#include "math/functions/CConstant.h"
#include "math/functions/CConstantsCombination.h"
#include "math/functions/CFunctionsCombination.h"
#include "math/functions/detail/SharedFunctions.h"

#include <cassert>

template struct Morvo::Runtime::TStaticFactory<Morvo::Math::CConstantsCombination, Morvo::Math::IConstant>;
template struct Morvo::Runtime::TStaticFactory<Morvo::Math::CFunctionsCombination, Morvo::Math::IFunction>;
template struct Morvo::Runtime::TStaticFactory<Morvo::Math::CBinaryFunctionsCombination,
                                               Morvo::Math::IBinaryFunction>;

namespace Morvo::Math
{

using detail::SharedAverage;
using detail::SharedIdentity;

namespace
{
// Never released: factory-made constant combinations share it.
const IConstant* SharedZeroConstant()
{
    // Built on the first call and kept until the program ends, so the pointers lent out stay
    // valid.
    static const CConstant zero(0.0);
    return &zero;
}

// Reads the typed object under `key` into `member`. A failed read from a
// non-incremental stream, or a stored null, gives the key's default.
template <class T, class MakeDefault>
bool ReadMember(const Serialization::IReadDataStream& stream, const char* key, T*& member,
                MakeDefault makeDefault)
{
    // The reader gets the address of the caller's pointer, so it can start from the object there
    // or put another in its place.
    Serialization::TRuntimeDeSerializer<T> reader(&member);
    const bool read = stream.ReadObject(key, reader);
    // Success needs the default only for a null result. Failure needs it only outside incremental
    // streams; in those the pointer stays as the reader left it.
    if (read ? member == nullptr : !stream.IsIncremental())
        member = makeDefault();
    return read;
}
} // namespace

template <class T>
TNFunctionsCombination<T>::TNFunctionsCombination(const T* func1, const T* func2,
                                                  const IBinaryFunction* combineFunction, bool owns)
    : m_func1(func1), m_func2(func2), m_combineFunction(combineFunction), m_owns(owns)
{
    // With owns true the pointers must refer to three distinct objects, since the destructor
    // deletes each of them.
    assert(func1 && func2 && combineFunction && "a combination needs its three members");
}

// A copy clones the members and owns them even when the source only borrows, so neither depends on
// the other's lifetime.
template <class T>
TNFunctionsCombination<T>::TNFunctionsCombination(const TNFunctionsCombination& other)
    : m_func1(other.m_func1->Clone()), m_func2(other.m_func2->Clone()),
      m_combineFunction(other.m_combineFunction->Clone()), m_owns(true)
{
}

template <class T>
TNFunctionsCombination<T>::~TNFunctionsCombination()
{
    // Default-built combinations point to shared objects, which must outlive them.
    if (m_owns)
    {
        delete m_func1;
        delete m_func2;
        delete m_combineFunction;
    }
}

template <class T>
bool TNFunctionsCombination<T>::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteObject("func1", Serialization::CTypeSerializer(m_func1));
    // Each write runs before ok is tested, so one failure does not keep later members out of the
    // stream.
    ok = stream.WriteObject("func2", Serialization::CTypeSerializer(m_func2)) && ok;
    ok = stream.WriteObject("combineFunction", Serialization::CTypeSerializer(m_combineFunction)) && ok;
    return ok;
}

template <class T>
bool TNFunctionsCombination<T>::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    // Other streams need no clones: with borrowed members they start from null locals and fill all
    // three.
    if (!m_owns && incremental)
    {
        // Borrowed members must not change: the read works on clones.
        m_func1 = m_func1->Clone();
        m_func2 = m_func2->Clone();
        m_combineFunction = m_combineFunction->Clone();
        m_owns = true;
    }

    // Owned members start their readers, so that an item of the same class
    // updates them in place. A reader's failure leaves it null or on that
    // member, never on an object of its own.
    T* func1 = m_owns ? const_cast<T*>(m_func1) : nullptr;
    T* func2 = m_owns ? const_cast<T*>(m_func2) : nullptr;
    IBinaryFunction* combine = m_owns ? const_cast<IBinaryFunction*>(m_combineFunction) : nullptr;
    // The operand default comes from the derived class, which knows its kind; the combining
    // function has the same default in each class.
    bool ok = ReadMember(stream, "func1", func1, [this] { return CreateDefaultFunction(); });
    ok = ReadMember(stream, "func2", func2, [this] { return CreateDefaultFunction(); }) && ok;
    ok = ReadMember(stream, "combineFunction", combine, [] { return SharedAverage()->Clone(); }) && ok;

    // m_owns must still describe the old members here, because Replace deletes according to it;
    // setting it to true first would delete borrowed objects.
    Replace(m_func1, func1);
    Replace(m_func2, func2);
    Replace(m_combineFunction, combine);
    // This holds for all three members: borrowed ones were either cloned above or, outside
    // incremental streams, replaced by a read object or a default.
    m_owns = true;
    return ok || incremental;
}

template <class T>
template <class M>
void TNFunctionsCombination<T>::Replace(const M*& member, M* read)
{
    // Null keeps the old member. An equal pointer means the object was updated in place, so
    // deleting it would leave the member dangling.
    if (!read || read == member)
        return;
    if (m_owns)
        delete member;
    member = read;
}

double CConstantsCombination::GetValue() const
{
    // Operand order matters for functions such as Difference: constants 7 and 2 give 5, not -5.
    const double value1 = m_func1->GetValue();
    const double value2 = m_func2->GetValue();
    return m_combineFunction->Evaluate(value1, value2);
}

double CFunctionsCombination::Evaluate(double x) const
{
    // At x = 3, Square and Negate joined by Sum give 9 + (-3) = 6.
    const double value1 = m_func1->Evaluate(x);
    const double value2 = m_func2->Evaluate(x);
    return m_combineFunction->Evaluate(value1, value2);
}

double CBinaryFunctionsCombination::Evaluate(double x, double y) const
{
    // Sum and Product joined by Difference give 5 - 6 = -1 for x = 2 and y = 3.
    const double value1 = m_func1->Evaluate(x, y);
    const double value2 = m_func2->Evaluate(x, y);
    return m_combineFunction->Evaluate(value1, value2);
}

// One shared constant can serve as both operands only because owns is false; an owner would delete
// it twice.
CConstantsCombination::CConstantsCombination()
    : TNFunctionsCombination(SharedZeroConstant(), SharedZeroConstant(), SharedAverage(), false)
{
}

CFunctionsCombination::CFunctionsCombination()
    : TNFunctionsCombination(SharedIdentity(), SharedIdentity(), SharedAverage(), false)
{
}

CBinaryFunctionsCombination::CBinaryFunctionsCombination()
    : TNFunctionsCombination(SharedAverage(), SharedAverage(), SharedAverage(), false)
{
}

IConstant* CConstantsCombination::CreateDefaultFunction() const
{
    // A new object rather than the shared zero, because the combination that reads takes ownership
    // of it.
    return new CConstant(0.0);
}

IFunction* CFunctionsCombination::CreateDefaultFunction() const
{
    return SharedIdentity()->Clone();
}

IBinaryFunction* CBinaryFunctionsCombination::CreateDefaultFunction() const
{
    return SharedAverage()->Clone();
}

// The template's member definitions are in this source file, so code elsewhere links against these
// instantiations; another operand type needs its own line here.
template class TNFunctionsCombination<IConstant>;
template class TNFunctionsCombination<IFunction>;
template class TNFunctionsCombination<IBinaryFunction>;

} // namespace Morvo::Math
