#pragma once

namespace AngelScript
{
class asIScriptEngine;
} // namespace AngelScript

namespace Morvo::AngelScriptEngine
{

// Registers the script library "OpenGL" into the engine's default namespace:
// the GL type names, the GL constants, the fixed-function entry points with
// plain number parameters (called directly, on whatever GL context is
// current on the calling thread) and four adapters that pass a script array
// to glLightfv, glLightiv, glMaterialfv and glMaterialiv. Needs the engine's
// array template. Registers nothing when the engine library cannot call
// native functions ("AS_MAX_PORTABILITY"). Call it once per engine; the
// engine wrapper does so the first time a script asks for the library.
void RegisterOpenGLLibrary(AngelScript::asIScriptEngine* engine);

} // namespace Morvo::AngelScriptEngine
