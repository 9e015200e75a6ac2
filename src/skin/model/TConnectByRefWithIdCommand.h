#pragma once

#include "skin/model/TConnectLookup.h"

#include <cstdlib>

namespace Morvo::AppEngine
{

// As TConnectByRefCommand, the member also taking a name: the alias when one
// was given, else the identifier (a formula variable, a group entry).
template <class Target, class Capture>
class TConnectByRefWithIdCommand : public TConnectCommandBase<Capture>
{
public:
    using Member = void (Target::*)(const char*, Capture&);

    TConnectByRefWithIdCommand(const IConstSkinDynamicObjectsDictionary* dictionary, Target* target,
                               Member member, const char* identifier, const char* alias)
        : TConnectCommandBase<Capture>(dictionary, identifier), m_target(target), m_member(member),
          m_alias(this->Copy(alias))
    {
    }

    ~TConnectByRefWithIdCommand() override { std::free(m_alias); }

    bool Execute() override
    {
        Capture* found = this->Find();
        if (!found)
            return false;
        (m_target->*m_member)(m_alias ? m_alias : this->GetIdentifier(), *found);
        return true;
    }

private:
    Target* m_target;
    Member m_member;
    char* m_alias;
};

} // namespace Morvo::AppEngine
