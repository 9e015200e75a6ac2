#pragma once

#include "math/functions/IBinaryFunction.h"
#include "math/functions/IConstant.h"
#include "math/functions/IFunction.h"

namespace Morvo::Math
{

// Two members of kind T (IConstant, IFunction or IBinaryFunction) evaluated at
// the same point, func1 first, and joined by combineFunction(func1, func2).
// The members are never null. An owning combination releases all three; a
// copy owns clones, and a read leaves the combination owning.
//
// Stored as the typed objects "func1", "func2", "combineFunction".
template <class T>
class TNFunctionsCombination : public virtual T
{
public:
    // The members are stored as given and must not be null.
    TNFunctionsCombination(const T* func1, const T* func2, const IBinaryFunction* combineFunction, bool owns);
    TNFunctionsCombination(const TNFunctionsCombination& other);
    TNFunctionsCombination& operator=(const TNFunctionsCombination&) = delete;
    ~TNFunctionsCombination() override;

    // The default of "func1" and "func2", a new object owned by the caller.
    virtual T* CreateDefaultFunction() const = 0;

    const T* GetFunction1() const { return m_func1; }
    const T* GetFunction2() const { return m_func2; }
    const IBinaryFunction* GetCombineFunction() const { return m_combineFunction; }
    bool IsOwning() const { return m_owns; }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Owned members of the stored class are updated in place. A member that
    // cannot be read takes its key's default (a zero constant, the identity
    // or the average; the average for "combineFunction") and the read fails,
    // except in an incremental stream, where it stays and the read succeeds.
    // A stored null also takes the default.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

protected:
    const T* m_func1;
    const T* m_func2;
    const IBinaryFunction* m_combineFunction;
    bool m_owns;

private:
    // Puts a non-null `read` in place of `member`, releasing the member when
    // owned and different.
    template <class M>
    void Replace(const M*& member, M* read);
};

extern template class TNFunctionsCombination<IConstant>;
extern template class TNFunctionsCombination<IFunction>;
extern template class TNFunctionsCombination<IBinaryFunction>;

} // namespace Morvo::Math
