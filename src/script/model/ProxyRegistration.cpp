/*
 * Registers the proxy classes as AngelScript types in the "Mv" namespace and supplies the
 * functions scripts call on them. A registration passes through RegisterKind into a kind function,
 * which first applies the kind it builds on and then adds its own methods, all on one type name.
 * At run time a script call arrives as a generic call, Self recovers the proxy, and the work goes
 * through GetRead or GetWrite to the data model. Declarations name other types, so those must be
 * registered earlier: the script "string", then base types such as Object and ConstParam, then
 * Param, then the classes of that kind.
 */
#include "script/model/ProxyRegistration.h"

#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"
#include "script/ScriptStrings.h"
#include "script/model/CASCollectionProxy.h"
#include "script/model/CASEventProviderProxy.h"
#include "script/model/CASProxyGroup.h"
#include "script/model/CASValueProxies.h"
#include "script/model/ProxyTypes.h"

#include <angelscript.h>

#include <new>
#include <string>

namespace Morvo::AppEngineAngelScript
{

using AngelScript::asIScriptEngine;
using AngelScript::asIScriptGeneric;

namespace
{

// Every script function of a proxy uses the generic convention: nothing
// depends on how the platform passes script values.
template <class Proxy>
Proxy* Self(asIScriptGeneric* generic)
{
    // The engine hands back an untyped pointer, which must be the CASProxyBase pointer that
    // ConstructProxy returns; hence the step through the base. Nothing checks the second cast, so
    // a function may be registered only on types whose proxy is a Proxy or derives from it.
    // Functions that only read ask for the read-only proxy and so serve the writable one as well.
    return static_cast<Proxy*>(static_cast<CASProxyBase*>(generic->GetObject()));
}

// References are taken on the group and not on the single proxy, so a script handle to one proxy
// counts for its whole group.
void AddRef(asIScriptGeneric* generic)
{
    Self<CASProxyBase>(generic)->GetGroup().AddRef();
}

void Release(asIScriptGeneric* generic)
{
    Self<CASProxyBase>(generic)->GetGroup().Release();
}

// The same proxy under another type of its chain, one reference more.
void ImplicitCast(asIScriptGeneric* generic)
{
    // For a function declared to return a handle, SetReturnObject adds the reference that the
    // script later releases.
    generic->SetReturnObject(generic->GetObject());
}

// Ends the functions declared to return a reference, which lets scripts chain them. Unlike
// SetReturnObject, SetReturnAddress adds no reference, as fits a "&" return.
void ReturnSelf(asIScriptGeneric* generic)
{
    generic->SetReturnAddress(generic->GetObject());
}

// Parameters.
double ParamValue(const CASConstCaptureParamProxy* proxy)
{
    const DataModel::IConstCaptureParam* read = proxy->GetRead();
    // A dead proxy reads as 0.0 so that the native function can finish normally; the script error
    // has been raised by GetRead.
    return read ? read->GetValue() : 0.0;
}

// Drops the value when the proxy is dead. The proxy may be const because only the object behind it
// changes.
void SetParam(const CASCaptureParamProxy* proxy, double value)
{
    if (DataModel::ICaptureParam* write = proxy->GetWrite())
        write->SetValue(value);
}

// The parameter is the left operand and the script argument the right one: with a value of 10 and
// an argument of 4, SSub gives 6 and SDiv gives 2.5.
template <class Operation>
void ParamOperation(asIScriptGeneric* generic)
{
    generic->SetReturnDouble(
        Operation()(ParamValue(Self<CASConstCaptureParamProxy>(generic)), generic->GetArgDouble(0)));
}

void ParamConvert(asIScriptGeneric* generic)
{
    generic->SetReturnDouble(ParamValue(Self<CASConstCaptureParamProxy>(generic)));
}

void ParamAssign(asIScriptGeneric* generic)
{
    SetParam(Self<CASCaptureParamProxy>(generic), generic->GetArgDouble(0));
    ReturnSelf(generic);
}

void ParamAssignBool(asIScriptGeneric* generic)
{
    // A script bool occupies one byte, so it is read as a byte; true is stored as 1.0 and false as
    // 0.0.
    SetParam(Self<CASCaptureParamProxy>(generic), generic->GetArgByte(0) ? 1.0 : 0.0);
    ReturnSelf(generic);
}

// Step is added to the value just read: a value of 3 is stored as 4 by ParamStep<1> and as 2 by
// ParamStep<-1>.
template <int Step>
void ParamStep(asIScriptGeneric* generic)
{
    auto* proxy = Self<CASCaptureParamProxy>(generic);
    SetParam(proxy, ParamValue(proxy) + Step);
    ReturnSelf(generic);
}

// Reads through the read side, computes, then writes back: a value of 6 with SDiv and an argument
// of 4 is stored as 1.5. On a dead proxy the read yields 0.0 and the write is dropped, so nothing
// is stored.
template <class Operation>
void ParamAssignOperation(asIScriptGeneric* generic)
{
    auto* proxy = Self<CASCaptureParamProxy>(generic);
    SetParam(proxy, Operation()(ParamValue(proxy), generic->GetArgDouble(0)));
    ReturnSelf(generic);
}

// Strings: a null value reads as the empty string.
std::string StringValue(const CASConstCaptureStringProxy* proxy)
{
    const DataModel::IConstCaptureString* read = proxy->GetRead();
    const char* value = read ? read->GetValue() : nullptr;
    // Covers both a dead proxy and a null value, since a std::string must not be built from a null
    // pointer.
    return value ? value : "";
}

void SetString(const CASCaptureStringProxy* proxy, const std::string& value)
{
    // The text crosses as a C string: it ends at the first zero character, and the pointer is good
    // only while value lives.
    if (DataModel::ICaptureString* write = proxy->GetWrite())
        write->SetValue(value.c_str());
}

// Copies the text through the engine the call came from, so the result does not depend on the
// script's string afterwards.
std::string ScriptStringArgument(asIScriptGeneric* generic)
{
    return AngelScriptEngine::CopyScriptString(generic->GetEngine(), generic->GetArgAddress(0));
}

// Serves parameters declared as ConstString; a String fits as well, because its proxy derives from
// the read-only one.
std::string ProxyStringArgument(asIScriptGeneric* generic)
{
    return StringValue(static_cast<CASConstCaptureStringProxy*>(generic->GetArgAddress(0)));
}

void ReturnString(asIScriptGeneric* generic, std::string text)
{
    // The engine supplies raw memory for a returned value, so the string is constructed there and
    // not assigned. This requires the script's "string" type to be a std::string, which the engine
    // then destroys.
    new (generic->GetAddressOfReturnLocation()) std::string(std::move(text));
}

void StringConvert(asIScriptGeneric* generic)
{
    ReturnString(generic, StringValue(Self<CASConstCaptureStringProxy>(generic)));
}

void StringAddProxy(asIScriptGeneric* generic)
{
    std::string text = StringValue(Self<CASConstCaptureStringProxy>(generic));
    ReturnString(generic, text + ProxyStringArgument(generic));
}

void StringAddText(asIScriptGeneric* generic)
{
    std::string text = StringValue(Self<CASConstCaptureStringProxy>(generic));
    ReturnString(generic, text + ScriptStringArgument(generic));
}

// Argument chooses how the right-hand side is read, from a script string or from another proxy;
// Append chooses between replacing and extending.
template <std::string (*Argument)(asIScriptGeneric*), bool Append>
void StringAssign(asIScriptGeneric* generic)
{
    auto* proxy = Self<CASCaptureStringProxy>(generic);
    // Copied before the write, so a proxy may be its own argument: "ab" appended to itself gives
    // "abab".
    const std::string argument = Argument(generic);
    SetString(proxy, Append ? StringValue(proxy) + argument : argument);
    ReturnSelf(generic);
}

// Curves and surfaces.
void CurveCall(asIScriptGeneric* generic)
{
    const auto* read = Self<CASConstCaptureCurveProxy>(generic)->GetRead();
    // A dead curve evaluates to 0.0, like a dead parameter.
    generic->SetReturnDouble(read ? read->GetValue().Evaluate(generic->GetArgDouble(0)) : 0.0);
}

// Serves both opAssign overloads, as it needs only the read side of the source. The target keeps
// its value when the source is null or either proxy is dead, and the target is returned in each
// case.
void CurveAssign(asIScriptGeneric* generic)
{
    auto* proxy = Self<CASCaptureCurveProxy>(generic);
    const auto* other = static_cast<CASConstCaptureCurveProxy*>(generic->GetArgAddress(0));
    const auto* read = other ? other->GetRead() : nullptr;
    auto* write = proxy->GetWrite();
    if (read && write)
        write->SetValue(read->GetValue());
    ReturnSelf(generic);
}

// Both arguments go to the surface's function in script order; a dead surface gives 0.0.
void SurfaceCall(asIScriptGeneric* generic)
{
    const auto* read = Self<CASConstCaptureSurfaceProxy>(generic)->GetRead();
    generic->SetReturnDouble(
        read ? read->GetValue().Evaluate(generic->GetArgDouble(0), generic->GetArgDouble(1)) : 0.0);
}

// Follows CurveAssign: the target changes only when both the source can be read and the target can
// be written.
void SurfaceAssign(asIScriptGeneric* generic)
{
    auto* proxy = Self<CASCaptureSurfaceProxy>(generic);
    const auto* other = static_cast<CASConstCaptureSurfaceProxy*>(generic->GetArgAddress(0));
    const auto* read = other ? other->GetRead() : nullptr;
    auto* write = proxy->GetWrite();
    if (read && write)
        write->SetValue(read->GetValue());
    ReturnSelf(generic);
}

void ActionCall(asIScriptGeneric* generic)
{
    // The call does nothing beyond the script error when the action is dead.
    if (DataModel::IConstAction* action = Self<CASConstActionProxy>(generic)->GetRead())
        action->Execute();
}

// Serves the const and the non-const opIndex. A script uint has 32 bits and is read as a DWord;
// the element goes back by reference, so no reference is added here.
void CollectionIndex(asIScriptGeneric* generic)
{
    generic->SetReturnAddress(Self<CASCollectionProxy>(generic)->GetElement(generic->GetArgDWord(0)));
}

void EventAdd(asIScriptGeneric* generic)
{
    // The argument is a function handle, so the address of its slot points to the function pointer
    // and has to be dereferenced once.
    Self<CASEventProviderProxy>(generic)->AddCallback(
        *static_cast<AngelScript::asIScriptFunction**>(generic->GetAddressOfArg(0)));
    ReturnSelf(generic);
}

// Takes its argument like EventAdd, so the same handle reaches RemoveCallback as the same function
// pointer.
void EventRemove(asIScriptGeneric* generic)
{
    Self<CASEventProviderProxy>(generic)->RemoveCallback(
        *static_cast<AngelScript::asIScriptFunction**>(generic->GetAddressOfArg(0)));
    ReturnSelf(generic);
}

// This and the next three are types, not functions, so that one template argument can select the
// arithmetic in both ParamOperation and ParamAssignOperation.
struct SAdd
{
    double operator()(double a, double b) const { return a + b; }
};
struct SSub
{
    double operator()(double a, double b) const { return a - b; }
};
struct SMul
{
    double operator()(double a, double b) const { return a * b; }
};
struct SDiv
{
    // Plain double division: with IEEE arithmetic 1 / 0 gives infinity, not a script exception.
    double operator()(double a, double b) const { return a / b; }
};

// Registers on one type name; results are the engine's to report.
class CRegistrar
{
public:
    CRegistrar(asIScriptEngine& engine, std::string type) : m_engine(engine), m_type(std::move(type)) {}

    // The type name carries no namespace, so the engine looks it up in its default one; calls
    // therefore belong inside InScriptNamespace.
    void Method(const char* declaration, void (*function)(asIScriptGeneric*))
    {
        m_engine.RegisterObjectMethod(m_type.c_str(), declaration, asFUNCTION(function),
                                      AngelScript::asCALL_GENERIC);
    }
    void Cast(const char* typeName, bool named)
    {
        // Skipped for a base type, which would otherwise get a cast to itself. For "Param" the
        // declaration reads "Param@ opImplCast()".
        if (named)
            Method((std::string(typeName) + "@ opImplCast()").c_str(), &ImplicitCast);
    }
    asIScriptEngine& Engine() const { return m_engine; }
    const std::string& Type() const { return m_type; }

private:
    asIScriptEngine& m_engine;
    std::string m_type;
};

// Each registers its kind on the registrar's type and, when `named`, the
// cast to its own type; the bases come first.
void ObjectKind(CRegistrar& r, bool named)
{
    // The type must exist before its behaviours and methods. The size is 0 because the engine does
    // not allocate reference types itself, and no factory is registered here, so a script cannot
    // construct a proxy.
    r.Engine().RegisterObjectType(r.Type().c_str(), 0, AngelScript::asOBJ_REF);
    // A counted reference type needs both behaviours; handles could not be kept without them.
    r.Engine().RegisterObjectBehaviour(r.Type().c_str(), AngelScript::asBEHAVE_ADDREF, "void f()",
                                       asFUNCTION(AddRef), AngelScript::asCALL_GENERIC);
    r.Engine().RegisterObjectBehaviour(r.Type().c_str(), AngelScript::asBEHAVE_RELEASE, "void f()",
                                       asFUNCTION(Release), AngelScript::asCALL_GENERIC);
    r.Cast("Object", named);
}

void ConstParamKind(CRegistrar& r, bool named)
{
    // Passes true whatever `named` is, since even the base type ConstParam must cast to Object.
    // The same holds in the kinds below.
    ObjectKind(r, true);
    r.Method("double opImplConv() const", &ParamConvert);
    r.Method("double opAdd(double) const", &ParamOperation<SAdd>);
    r.Method("double opSub(double) const", &ParamOperation<SSub>);
    r.Method("double opMul(double) const", &ParamOperation<SMul>);
    r.Method("double opDiv(double) const", &ParamOperation<SDiv>);
    r.Cast("ConstParam", named);
}

// A class Foo of this kind collects casts to Object, ConstParam and Param in that order; the type
// Param itself gets only the first two.
void ParamKind(CRegistrar& r, bool named)
{
    ConstParamKind(r, true);
    // The results are declared as Param even on a class of the kind, so Param must be registered
    // before such a class.
    r.Method("Param &opAssign(double)", &ParamAssign);
    r.Method("Param &opAssign(bool)", &ParamAssignBool);
    r.Method("Param &opPostInc()", &ParamStep<1>);
    r.Method("Param &opPostDec()", &ParamStep<-1>);
    r.Method("Param &opAddAssign(double)", &ParamAssignOperation<SAdd>);
    r.Method("Param &opSubAssign(double)", &ParamAssignOperation<SSub>);
    r.Method("Param &opMulAssign(double)", &ParamAssignOperation<SMul>);
    r.Method("Param &opDivAssign(double)", &ParamAssignOperation<SDiv>);
    r.Cast("Param", named);
}

void ConstStringKind(CRegistrar& r, bool named)
{
    ObjectKind(r, true);
    r.Method("string opImplConv() const", &StringConvert);
    // The separate overload for another proxy reads its text directly, without a conversion to a
    // script string first.
    r.Method("string opAdd(const ConstString &in) const", &StringAddProxy);
    r.Method("string opAdd(const string &in) const", &StringAddText);
    r.Cast("ConstString", named);
}

void StringKind(CRegistrar& r, bool named)
{
    ConstStringKind(r, true);
    // The engine refuses "&inout" of a value type ("const string&"), and a
    // refused declaration fails every later build: "&in" says the same.
    r.Method("String &opAssign(const string &in)", &StringAssign<&ScriptStringArgument, false>);
    r.Method("String &opAssign(const ConstString&)", &StringAssign<&ProxyStringArgument, false>);
    // Only the last template argument differs from opAssign: true puts the old text in front of
    // the new.
    r.Method("String &opAddAssign(const ConstString&)", &StringAssign<&ProxyStringArgument, true>);
    r.Method("String &opAddAssign(const string &in)", &StringAssign<&ScriptStringArgument, true>);
    r.Cast("String", named);
}

void ConstCurveKind(CRegistrar& r, bool named)
{
    ObjectKind(r, true);
    // opCall lets a script evaluate the curve like a function, as in curve(0.5).
    r.Method("double opCall(double)const", &CurveCall);
    r.Cast("ConstCurve", named);
}

void CurveKind(CRegistrar& r, bool named)
{
    ConstCurveKind(r, true);
    r.Method("Curve &opAssign(const Curve & )", &CurveAssign);
    // CurveAssign can serve both declarations because a writable curve's proxy is also a read-only
    // one.
    r.Method("Curve &opAssign(const ConstCurve & )", &CurveAssign);
    r.Cast("Curve", named);
}

void ConstSurfaceKind(CRegistrar& r, bool named)
{
    ObjectKind(r, true);
    r.Method("double opCall(double,double)const", &SurfaceCall);
    r.Cast("ConstSurface", named);
}

void SurfaceKind(CRegistrar& r, bool named)
{
    ConstSurfaceKind(r, true);
    r.Method("Surface &opAssign(const Surface & )", &SurfaceAssign);
    r.Method("Surface &opAssign(const ConstSurface & )", &SurfaceAssign);
    r.Cast("Surface", named);
}

void ActionKind(CRegistrar& r, bool named)
{
    ObjectKind(r, true);
    r.Method("void opCall()", &ActionCall);
    r.Cast("Action", named);
}

void EventKind(CRegistrar& r, bool named)
{
    ObjectKind(r, true);
    // Must come before the two methods, whose declarations name CallbackFunc; a class relies on
    // the base type having been registered earlier.
    if (!named)
        r.Engine().RegisterFuncdef("void CallbackFunc()");
    r.Method("Event& opAddAssign(CallbackFunc@ cb)", &EventAdd);
    r.Method("Event& opSubAssign(CallbackFunc@ cb)", &EventRemove);
    r.Cast("Event", named);
}

// Keeps the engine's default namespace and works in "Mv".
template <class Work>
bool InScriptNamespace(asIScriptEngine* engine, Work work)
{
    if (!engine)
        return false;
    // Copied into a string because the engine's own text may not survive the change of namespace.
    const std::string previous = engine->GetDefaultNamespace();
    engine->SetDefaultNamespace("Mv");
    work(*engine);
    engine->SetDefaultNamespace(previous.c_str());
    // True says that the work was run, not that the engine accepted each declaration.
    return true;
}

// Without a class name the kind is registered under baseName and `named` is false; with "Foo" the
// type is Foo and `named` is true. The lambda may capture by reference because it runs before this
// function returns.
bool RegisterKind(asIScriptEngine* engine, const char* className, const char* baseName,
                  void (*kind)(CRegistrar&, bool))
{
    return InScriptNamespace(engine,
                             [&](asIScriptEngine& e)
                             {
                                 CRegistrar registrar(e, className ? className : baseName);
                                 kind(registrar, className != nullptr);
                             });
}

} // namespace

// Has to be called without a class name before any other kind, since each of them declares a cast
// to Object.
bool RegisterObjectProxyType(asIScriptEngine* engine, const char* className)
{
    return RegisterKind(engine, className, "Object", &ObjectKind);
}

bool RegisterConstParamProxyType(asIScriptEngine* engine, const char* className)
{
    return RegisterKind(engine, className, "ConstParam", &ConstParamKind);
}

// Needs Object and ConstParam in place, because its casts name both.
bool RegisterParamProxyType(asIScriptEngine* engine, const char* className)
{
    return RegisterKind(engine, className, "Param", &ParamKind);
}

bool RegisterConstStringProxyType(asIScriptEngine* engine, const char* className)
{
    return RegisterKind(engine, className, "ConstString", &ConstStringKind);
}

// Needs the script's "string" type as well as Object and ConstString.
bool RegisterStringProxyType(asIScriptEngine* engine, const char* className)
{
    return RegisterKind(engine, className, "String", &StringKind);
}

bool RegisterConstCurveProxyType(asIScriptEngine* engine, const char* className)
{
    return RegisterKind(engine, className, "ConstCurve", &ConstCurveKind);
}

bool RegisterCurveProxyType(asIScriptEngine* engine, const char* className)
{
    return RegisterKind(engine, className, "Curve", &CurveKind);
}

bool RegisterConstSurfaceProxyType(asIScriptEngine* engine, const char* className)
{
    return RegisterKind(engine, className, "ConstSurface", &ConstSurfaceKind);
}

bool RegisterSurfaceProxyType(asIScriptEngine* engine, const char* className)
{
    return RegisterKind(engine, className, "Surface", &SurfaceKind);
}

bool RegisterActionProxyType(asIScriptEngine* engine, const char* className)
{
    return RegisterKind(engine, className, "Action", &ActionKind);
}

bool RegisterCollectionProxyType(asIScriptEngine* engine, const char* className, const char* elementTypeName)
{
    return InScriptNamespace(engine,
                             [&](asIScriptEngine& e)
                             {
                                 CRegistrar registrar(e, className ? className : "Collection");
                                 // `named` is true even under the fallback name, so the cast to
                                 // Object is present; no cast to Collection is declared.
                                 ObjectKind(registrar, true);
                                 const std::string element = elementTypeName ? elementTypeName : "";
                                 // For the element type Foo this makes "Foo& opIndex(uint)" and
                                 // its const twin, so Foo must be known to the engine already.
                                 registrar.Method((element + "& opIndex(uint)").c_str(), &CollectionIndex);
                                 registrar.Method(("const " + element + "& opIndex(uint)const").c_str(),
                                                  &CollectionIndex);
                             });
}

bool RegisterEventProxyType(asIScriptEngine* engine, const char* className)
{
    return RegisterKind(engine, className, "Event", &EventKind);
}

// Only a collection uses elementTypeName; the other kinds ignore it.
bool RegisterProxyKind(asIScriptEngine* engine, int code, const char* className, const char* elementTypeName)
{
    switch (code)
    {
    case kProxyParam:
        return RegisterParamProxyType(engine, className);
    case kProxyConstParam:
        return RegisterConstParamProxyType(engine, className);
    case kProxyString:
        return RegisterStringProxyType(engine, className);
    case kProxyConstString:
        return RegisterConstStringProxyType(engine, className);
    case kProxyCurve:
        return RegisterCurveProxyType(engine, className);
    case kProxyConstCurve:
        return RegisterConstCurveProxyType(engine, className);
    case kProxySurface:
        return RegisterSurfaceProxyType(engine, className);
    case kProxyConstSurface:
        return RegisterConstSurfaceProxyType(engine, className);
    case kProxyAction:
        return RegisterActionProxyType(engine, className);
    case kProxyCollection:
        return RegisterCollectionProxyType(engine, className, elementTypeName);
    case kProxyEvent:
        return RegisterEventProxyType(engine, className);
    // Takes kProxyObject and unknown codes alike, matching the fallback of GetProxyTypeName and
    // ConstructProxy.
    default:
        return RegisterObjectProxyType(engine, className);
    }
}

} // namespace Morvo::AppEngineAngelScript
