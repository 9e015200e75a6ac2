#pragma once

namespace AngelScript
{
class asIScriptEngine;
} // namespace AngelScript

namespace Morvo::AngelScriptEngine
{

// Registers the script library "Mv::Graphics": bitmaps a script can load,
// create, draw into and save, and the drawing interfaces of the current
// draw surface (GetCurrentContext, inside a CCurrentDrawSurfaceScope) or of
// a bitmap (BuildContext). Needs the engine's string type. Registers
// nothing when the engine library cannot call native functions
// ("AS_MAX_PORTABILITY"). Call it once per engine; the engine wrapper does
// so the first time a script asks for the library.
void RegisterGraphicsLibrary(AngelScript::asIScriptEngine* engine);

} // namespace Morvo::AngelScriptEngine
