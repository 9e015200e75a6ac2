#include "script/CASEngine.h"
#include "script/libraries/OpenGLLibrary.h"

namespace Morvo::AngelScriptEngine
{

namespace
{

// Hands the libraries to the engine wrapper while the program loads, so the
// wrapper registers one the first time a script asks for it. The drawing
// library ("Mv::Graphics", RegisterGraphicsLibrary) joins here as the second
// registrar once it is built; until then a request for it registers nothing.
const bool kRegistered = []
{
    SetScriptLibraryRegistrars(&RegisterOpenGLLibrary, nullptr);
    return true;
}();

} // namespace

} // namespace Morvo::AngelScriptEngine
