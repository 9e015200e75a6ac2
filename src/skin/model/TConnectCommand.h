#pragma once

#include "skin/model/TConnectLookup.h"

namespace Morvo::AppEngine
{

// A reference by identifier, resolved after the skin is parsed: Execute
// looks the Capture up and hands it to a member of the target (borrowed).
// False, with one message in the dictionary's log and the target not
// called, when nothing of the kind is found. Runs again repeat lookup and
// call; nothing is allocated then.
template <class Target, class Capture>
class TConnectCommand : public TConnectCommandBase<Capture>
{
public:
    using Member = void (Target::*)(Capture*);

    TConnectCommand(const IConstSkinDynamicObjectsDictionary* dictionary, Target* target, Member member,
                    const char* identifier)
        : TConnectCommandBase<Capture>(dictionary, identifier), m_target(target), m_member(member)
    {
    }

    bool Execute() override
    {
        Capture* found = this->Find();
        if (!found)
            return false;
        (m_target->*m_member)(found);
        return true;
    }

private:
    Target* m_target;
    Member m_member;
};

} // namespace Morvo::AppEngine
