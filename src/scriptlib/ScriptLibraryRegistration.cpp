#include "script/CASEngine.h"
#include "scriptlib/GraphicsLibrary.h"
#include "scriptlib/OpenGLLibrary.h"

namespace Morvo::AngelScriptEngine
{

namespace
{

// Hands the libraries to the engine wrapper while the program loads, so the
// wrapper registers one the first time a script asks for it. One call sets
// both.
const bool kRegistered = []
{
    SetScriptLibraryRegistrars(&RegisterOpenGLLibrary, &RegisterGraphicsLibrary);
    return true;
}();

} // namespace

} // namespace Morvo::AngelScriptEngine
