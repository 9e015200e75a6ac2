#pragma once

#include <angelscript.h>

#include <cstdint>
#include <span>

namespace Morvo::AngelScriptEngine::detail
{

// One constant of the "OpenGL" script library: its full script declaration
// and the variable the script property reads.
struct SOpenGLConstant
{
    const char* declaration;
    std::uint32_t value;
};

// One OpenGL entry point called straight from scripts.
struct SOpenGLFunction
{
    const char* declaration;
    AngelScript::asSFuncPtr function;
};

// The constants in registration order. The values are ours, not a system
// header's: they are what scripts read, for the life of the process.
std::span<SOpenGLConstant> OpenGLConstants();

// The entry points whose parameters are all plain numbers, sorted by name.
std::span<const SOpenGLFunction> OpenGLFunctions();

} // namespace Morvo::AngelScriptEngine::detail
