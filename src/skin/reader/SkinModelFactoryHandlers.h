#pragma once

#include "core/containers/INamedAttributes.h"

namespace Morvo::AppEngine
{

class CSkinModelFactory;
class CSkinParser;

using SkinModelFactoryBeginMember =
    bool (CSkinModelFactory::*)(const Containers::IConstNamedAttributes&);
using SkinModelFactoryEndMember = bool (CSkinModelFactory::*)();

// Register a member of the reader as the begin (end) handler of `name` on
// the parser, which owns the command and replaces an earlier one of the
// name. The reader must outlive the registration.
bool RegisterSkinModelFactoryHandler(CSkinParser& parser, const char* name,
                                     CSkinModelFactory* reader,
                                     SkinModelFactoryBeginMember member);
bool RegisterSkinModelFactoryEndHandler(CSkinParser& parser, const char* name,
                                        CSkinModelFactory* reader,
                                        SkinModelFactoryEndMember member);

} // namespace Morvo::AppEngine
