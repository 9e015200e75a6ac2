/*
 * Wraps members of the model reader in command objects and hands them to the parser, which calls
 * them as elements open and close. Each command keeps the bare reader pointer.
 */
#include "skin/reader/SkinModelFactoryHandlers.h"

#include "core/events/TCommand.h"
#include "skin/parser/CSkinParser.h"

namespace Morvo::AppEngine
{

bool RegisterSkinModelFactoryHandler(CSkinParser& parser, const char* name,
                                     CSkinModelFactory* reader,
                                     SkinModelFactoryBeginMember member)
{
    using Command =
        Core::TArgReturnCommand<CSkinModelFactory, bool,
                                const Containers::IConstNamedAttributes&>;
    // The command's argument type must match the begin member's signature, since the attributes
    // pass straight through it.
    return parser.RegisterBeginElementHandler(name,
                                              new Command(reader, member));
}

bool RegisterSkinModelFactoryEndHandler(CSkinParser& parser, const char* name,
                                        CSkinModelFactory* reader,
                                        SkinModelFactoryEndMember member)
{
    // The bool that the member returns goes back to the parser, as for begin handlers.
    return parser.RegisterEndElementHandler(
        name,
        new Core::TReturnCommand<CSkinModelFactory, bool>(reader, member));
}

} // namespace Morvo::AppEngine
