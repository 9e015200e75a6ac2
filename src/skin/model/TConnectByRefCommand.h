#pragma once

#include "skin/model/TConnectLookup.h"

namespace Morvo::AppEngine
{

// As TConnectCommand, the member taking the object found by reference (a
// TIConnect<X>::Connect, for one).
template <class Target, class Capture>
class TConnectByRefCommand : public TConnectCommandBase<Capture>
{
public:
    using Member = void (Target::*)(Capture&);

    TConnectByRefCommand(const IConstSkinDynamicObjectsDictionary* dictionary, Target* target, Member member,
                         const char* identifier)
        : TConnectCommandBase<Capture>(dictionary, identifier), m_target(target), m_member(member)
    {
    }

    bool Execute() override
    {
        Capture* found = this->Find();
        if (!found)
            return false;
        (m_target->*m_member)(*found);
        return true;
    }

private:
    Target* m_target;
    Member m_member;
};

} // namespace Morvo::AppEngine
