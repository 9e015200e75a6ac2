#pragma once

namespace AngelScript
{
class asIScriptEngine;
}

namespace Morvo::AppEngineAngelScript
{

// Each registers its kind's script type in "Mv": under its own name without
// a class name, else as that class, castable to every type of its chain.
// False only without an engine; the engine reports refused declarations.
bool RegisterObjectProxyType(AngelScript::asIScriptEngine* engine, const char* className = nullptr);
bool RegisterConstParamProxyType(AngelScript::asIScriptEngine* engine, const char* className = nullptr);
bool RegisterParamProxyType(AngelScript::asIScriptEngine* engine, const char* className = nullptr);
bool RegisterConstStringProxyType(AngelScript::asIScriptEngine* engine, const char* className = nullptr);
bool RegisterStringProxyType(AngelScript::asIScriptEngine* engine, const char* className = nullptr);
bool RegisterConstCurveProxyType(AngelScript::asIScriptEngine* engine, const char* className = nullptr);
bool RegisterCurveProxyType(AngelScript::asIScriptEngine* engine, const char* className = nullptr);
bool RegisterConstSurfaceProxyType(AngelScript::asIScriptEngine* engine, const char* className = nullptr);
bool RegisterSurfaceProxyType(AngelScript::asIScriptEngine* engine, const char* className = nullptr);
bool RegisterActionProxyType(AngelScript::asIScriptEngine* engine, const char* className = nullptr);
// A collection exists only as classes, with the type of its elements.
bool RegisterCollectionProxyType(AngelScript::asIScriptEngine* engine, const char* className,
                                 const char* elementTypeName);
// "void CallbackFunc()" is declared with the base type only, so a class of
// the kind never declares it again.
bool RegisterEventProxyType(AngelScript::asIScriptEngine* engine, const char* className = nullptr);

// The registration of a kind by its code (ProxyTypes.h).
bool RegisterProxyKind(AngelScript::asIScriptEngine* engine, int code, const char* className,
                       const char* elementTypeName);

} // namespace Morvo::AppEngineAngelScript
