#pragma once

#include "core/containers/IConstCount.h"
#include "core/containers/TDynamicVector.h"
#include "math/functions/IFunction.h"

namespace Morvo::Math
{

// A function built from an ordered list of member functions (I is IFunction).
// Members may be null. An owning aggregate releases each member it drops;
// a non-owning one only references them. Copies, assignments and successful
// reads always own their members (clones of the source's members). A value
// type as well as a heap object: held by value in vectors, it is carried over
// by assignment.
//
// Stored as the child "functions": "itemCount", then one typed object per
// member under "item0", "item1", ... (a null member stored as null).
template <class I>
class TNFunctionsAggregate : public virtual I, public virtual Containers::ICount
{
public:
    // `count` null members.
    explicit TNFunctionsAggregate(int count = 0, bool owns = false);
    TNFunctionsAggregate(const TNFunctionsAggregate& other);
    // Clones the other's members before releasing its own, so an aggregate may
    // be assigned from itself or from one of its own members.
    TNFunctionsAggregate& operator=(const TNFunctionsAggregate& other);
    ~TNFunctionsAggregate() override;

    // A heap copy of the concrete class, owned by the caller.
    TNFunctionsAggregate* Clone() const override = 0;

    int GetCount() const override { return m_functions.GetCount(); }
    // Growing adds null members; shrinking releases the owned members cut off.
    void SetCount(int count) override;
    // Puts `function` at `index` (ignored at or beyond the count). The member
    // it replaces is released when owned; whether `function` is then owned
    // follows the aggregate's flag.
    void SetFunction(int index, const I* function);
    // Null beyond the count.
    const I* GetFunction(int index) const;
    bool IsOwning() const { return m_owns; }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Owned members of the stored class are updated in place. A failed read
    // empties the aggregate and returns false, except in an incremental
    // stream, where the members stay and the read succeeds.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

protected:
    using Functions = Core::TDynamicVector<const I*>;

    Functions m_functions;
    bool m_owns;

private:
    void ReleaseMembers(int from);
};

extern template class TNFunctionsAggregate<IFunction>;

} // namespace Morvo::Math
