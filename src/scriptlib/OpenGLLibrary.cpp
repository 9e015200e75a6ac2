#include "scriptlib/OpenGLLibrary.h"

#include "scriptlib/detail/OpenGLTables.h"

#include <angelscript.h>
#include <angelscript/scriptarray.h>

#include <GL/gl.h>

#include <cstring>
#include <string>

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

namespace
{

struct STypedef
{
    const char* name;
    const char* type;
};

constexpr STypedef kTypedefs[] = {
    {"GLenum", "uint"},     {"GLboolean", "uint8"}, {"GLbitfield", "uint"}, {"GLbyte", "int8"},
    {"GLshort", "int16"},   {"GLint", "int"},       {"GLsizei", "int"},     {"GLubyte", "uint8"},
    {"GLushort", "uint16"}, {"GLuint", "uint"},     {"GLfloat", "float"},   {"GLclampf", "float"},
    {"GLdouble", "double"}, {"GLclampd", "double"},
};

struct SParameterSize
{
    GLenum pname;
    const char* name;
    unsigned count;
};

// How many values OpenGL reads for each light and material parameter.
constexpr SParameterSize kParameterSizes[] = {
    {GL_AMBIENT, "GL_AMBIENT", 4},
    {GL_DIFFUSE, "GL_DIFFUSE", 4},
    {GL_SPECULAR, "GL_SPECULAR", 4},
    {GL_POSITION, "GL_POSITION", 4},
    {GL_EMISSION, "GL_EMISSION", 4},
    {GL_AMBIENT_AND_DIFFUSE, "GL_AMBIENT_AND_DIFFUSE", 4},
    {GL_SPOT_DIRECTION, "GL_SPOT_DIRECTION", 3},
    {GL_COLOR_INDEXES, "GL_COLOR_INDEXES", 3},
    {GL_SPOT_EXPONENT, "GL_SPOT_EXPONENT", 1},
    {GL_SPOT_CUTOFF, "GL_SPOT_CUTOFF", 1},
    {GL_CONSTANT_ATTENUATION, "GL_CONSTANT_ATTENUATION", 1},
    {GL_LINEAR_ATTENUATION, "GL_LINEAR_ATTENUATION", 1},
    {GL_QUADRATIC_ATTENUATION, "GL_QUADRATIC_ATTENUATION", 1},
    {GL_SHININESS, "GL_SHININESS", 1},
};

// An unknown pname reaches OpenGL, which refuses it; the array must still
// hold the largest count OpenGL might read.
constexpr unsigned kUnknownParameterSize = 4;

// True when the array holds the values pname calls for; otherwise the
// running script gets an exception naming the parameter.
bool HoldsValuesFor(GLenum pname, const CScriptArray& values)
{
    const SParameterSize* known = nullptr;
    for (const SParameterSize& size : kParameterSizes)
        if (size.pname == pname)
            known = &size;
    if (values.GetSize() >= (known ? known->count : kUnknownParameterSize))
        return true;
    if (asIScriptContext* context = asGetActiveContext())
    {
        const std::string name = known ? known->name : std::to_string(pname);
        context->SetException(("Array too short for " + name).c_str());
    }
    return false;
}

// Element 0 is taken through the array's element access, which raises
// "Index out of bounds" for an empty array; the elements lie next to each
// other, so OpenGL reads the rest from there.
template <class T, void (*GLFunction)(GLenum, GLenum, const T*)>
void CallWithArray(GLenum lightOrFace, GLenum pname, const CScriptArray& values)
{
    const void* first = values.At(0);
    if (!first || !HoldsValuesFor(pname, values))
        return;
    GLFunction(lightOrFace, pname, static_cast<const T*>(first));
}

} // namespace

void RegisterOpenGLLibrary(asIScriptEngine* engine)
{
    if (!engine || std::strstr(asGetLibraryOptions(), "AS_MAX_PORTABILITY"))
        return;
    for (const STypedef& type : kTypedefs)
        engine->RegisterTypedef(type.name, type.type);
    for (detail::SOpenGLConstant& constant : detail::OpenGLConstants())
        engine->RegisterGlobalProperty(constant.declaration, &constant.value);
    for (const detail::SOpenGLFunction& function : detail::OpenGLFunctions())
        engine->RegisterGlobalFunction(function.declaration, function.function, asCALL_CDECL);

    engine->RegisterGlobalFunction("void glLightfv(GLenum light, GLenum pname, const array<GLfloat>& ) ",
                                   asFUNCTION((CallWithArray<GLfloat, glLightfv>)), asCALL_CDECL);
    engine->RegisterGlobalFunction("void glLightiv(GLenum light, GLenum pname, const array<GLint>& ) ",
                                   asFUNCTION((CallWithArray<GLint, glLightiv>)), asCALL_CDECL);
    engine->RegisterGlobalFunction("void glMaterialfv(GLenum light, GLenum pname, const array<GLfloat>& ) ",
                                   asFUNCTION((CallWithArray<GLfloat, glMaterialfv>)), asCALL_CDECL);
    engine->RegisterGlobalFunction("void glMaterialiv(GLenum light, GLenum pname, const array<GLint>& ) ",
                                   asFUNCTION((CallWithArray<GLint, glMaterialiv>)), asCALL_CDECL);
}

} // namespace Morvo::AngelScriptEngine
