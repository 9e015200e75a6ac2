#include "script/ScriptArray.h"

#include "script/ScriptArraySort.h"
#include "script/ScriptInstances.h"
#include "script/ScriptMemory.h"

#include <angelscript/scriptarray.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <string>
#include <type_traits>

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

namespace
{
// The add-on's constructors keep each instance's opCmp and opEquals in the
// type's user data under this key, allocated with the array memory functions.
constexpr asPWORD kAddOnCacheKey = 1000;

void SortAscending(CScriptArray* array)
{
    SortArrayRange(*array, 0, array->GetSize(), true);
}

void SortDescending(CScriptArray* array)
{
    SortArrayRange(*array, 0, array->GetSize(), false);
}

void SortAscendingRange(CScriptArray* array, asUINT start, asUINT count)
{
    SortArrayRange(*array, start, count, true);
}

void SortDescendingRange(CScriptArray* array, asUINT start, asUINT count)
{
    SortArrayRange(*array, start, count, false);
}

// The add-on grows an array by exactly the elements inserted, so n single
// inserts copy the array n times. Room for as many again at each power of
// two makes them linear.
void MakeRoomForOneMore(CScriptArray* array)
{
    const asUINT size = array->GetSize();
    if (size >= 16 && (size & (size - 1)) == 0)
        array->Reserve(size * 2);
}

void InsertOneAt(CScriptArray* array, asUINT index, void* value)
{
    if (index <= array->GetSize())
        MakeRoomForOneMore(array);
    array->InsertAt(index, value);
}

void InsertOneLast(CScriptArray* array, void* value)
{
    MakeRoomForOneMore(array);
    array->InsertLast(value);
}

// Elements of a reference type are objects of their own, which the engine
// makes past the array's hooks (counted, not refused): their memory is asked
// of the run's budget before the array makes them, or the run would only
// stop after a native call made them all.
bool HasRoomForObjects(asITypeInfo* arrayType, asUINT count)
{
    const int typeId = arrayType->GetSubTypeId();
    asITypeInfo* subType = arrayType->GetSubType();
    const CScriptMemoryBudget* budget = GetCurrentMemoryBudget();
    if (count == 0 || !budget || !subType || (typeId & asTYPEID_OBJHANDLE) ||
        !(subType->GetFlags() & asOBJ_REF))
        return true;
    if (budget->WouldFit(std::size_t(count) * std::max<asUINT>(subType->GetSize(), 1)))
        return true;
    if (asIScriptContext* context = asGetActiveContext())
        context->SetException("Out of memory");
    return false;
}

CScriptArray* CreateWithLength(asITypeInfo* arrayType, asUINT length)
{
    return HasRoomForObjects(arrayType, length) ? CScriptArray::Create(arrayType, length) : nullptr;
}

CScriptArray* CreateFilled(asITypeInfo* arrayType, asUINT length, void* value)
{
    return HasRoomForObjects(arrayType, length) ? CScriptArray::Create(arrayType, length, value) : nullptr;
}

void ResizeChecked(CScriptArray* array, asUINT length)
{
    if (length <= array->GetSize() ||
        HasRoomForObjects(array->GetArrayObjectType(), length - array->GetSize()))
        array->Resize(length);
}

CScriptArray& AssignChecked(CScriptArray* array, const CScriptArray& other)
{
    if (&other == array || HasRoomForObjects(array->GetArrayObjectType(), other.GetSize()))
        *array = other;
    return *array;
}

void InsertArrayAt(CScriptArray* array, asUINT index, const CScriptArray& other)
{
    if (HasRoomForObjects(array->GetArrayObjectType(), other.GetSize()))
        array->InsertAt(index, other);
}

bool HasDefaultConstructor(asITypeInfo* type)
{
    for (asUINT i = 0; i < type->GetBehaviourCount(); ++i)
    {
        asEBehaviours behaviour = asBEHAVE_CONSTRUCT;
        const asIScriptFunction* function = type->GetBehaviourByIndex(i, &behaviour);
        if (behaviour == asBEHAVE_CONSTRUCT && function->GetParamCount() == 0)
            return true;
    }
    return false;
}

bool HasDefaultFactory(asITypeInfo* type)
{
    for (asUINT i = 0; i < type->GetFactoryCount(); ++i)
        if (type->GetFactoryByIndex(i)->GetParamCount() == 0)
            return true;
    return false;
}

// Whether the array can make its elements, and whether an instance can be
// part of a reference cycle, decided as the add-on decides.
bool AcceptSubtype(asITypeInfo* arrayType, bool& dontGarbageCollect)
{
    // Its instances are counted from now on (a refused type is forgotten as
    // it goes).
    CScriptInstanceLimit::NoteArrayType(arrayType);
    const int typeId = arrayType->GetSubTypeId();
    if (typeId == asTYPEID_VOID)
        return false;
    if (!(typeId & asTYPEID_MASK_OBJECT))
    {
        dontGarbageCollect = true;
        return true;
    }
    asIScriptEngine* engine = arrayType->GetEngine();
    asITypeInfo* subType = engine->GetTypeInfoById(typeId);
    const asDWORD flags = subType->GetFlags();
    if (typeId & asTYPEID_OBJHANDLE)
    {
        // A handle to a script class may hold a derived class that can be
        // collected; only a final one, or an application type, is known not to.
        dontGarbageCollect =
            !(flags & asOBJ_GC) && (!(flags & asOBJ_SCRIPT_OBJECT) || (flags & asOBJ_NOINHERIT));
        return true;
    }
    // Elements are made with the array. A funcdef has no factory, so only its
    // handles can be elements.
    if ((flags & asOBJ_VALUE) && !(flags & asOBJ_POD) && !HasDefaultConstructor(subType))
    {
        engine->WriteMessage("array", 0, 0, asMSGTYPE_ERROR, "The subtype has no default constructor");
        return false;
    }
    if ((flags & asOBJ_REF) &&
        (engine->GetEngineProperty(asEP_DISALLOW_VALUE_ASSIGN_FOR_REF_TYPE) || !HasDefaultFactory(subType)))
    {
        engine->WriteMessage("array", 0, 0, asMSGTYPE_ERROR, "The subtype has no default factory");
        return false;
    }
    dontGarbageCollect = !(flags & asOBJ_GC);
    return true;
}

// The add-on frees the cache its constructors put on each instance only
// through the cleanup callback its own registration sets; registering the
// type ourselves, so must we, with the free function of its allocations.
void FreeAddOnCache(asITypeInfo* type)
{
    FreeScriptArrayMemory(type->GetUserData(kAddOnCacheKey));
}

struct SBehaviour
{
    asEBehaviours behaviour;
    const char* declaration;
    asSFuncPtr function;
    asDWORD callConvention;
};

struct SMethod
{
    const char* declaration;
    asSFuncPtr function;
    asDWORD callConvention;
};
} // namespace

bool RegisterBoundedScriptArray(asIScriptEngine* engine, ScriptRunStopCheck stopCheck)
{
    engine->SetUserData(reinterpret_cast<void*>(stopCheck), ArrayStopCheckKey());
    engine->SetTypeInfoUserDataCleanupCallback(FreeAddOnCache, kAddOnCacheKey);
    if (engine->RegisterObjectType("array<class T>", 0, asOBJ_REF | asOBJ_GC | asOBJ_TEMPLATE) < 0)
        return false;

    const SBehaviour behaviours[] = {
        {asBEHAVE_TEMPLATE_CALLBACK, "bool f(int&in, bool&out)", asFUNCTION(AcceptSubtype), asCALL_CDECL},
        {asBEHAVE_FACTORY, "array<T>@ f(int&in)",
         asFUNCTIONPR(CScriptArray::Create, (asITypeInfo*), CScriptArray*), asCALL_CDECL},
        {asBEHAVE_FACTORY, "array<T>@ f(int&in, uint length) explicit", asFUNCTION(CreateWithLength),
         asCALL_CDECL},
        {asBEHAVE_FACTORY, "array<T>@ f(int&in, uint length, const T &in value)", asFUNCTION(CreateFilled),
         asCALL_CDECL},
        {asBEHAVE_LIST_FACTORY, "array<T>@ f(int&in type, int&in list) {repeat T}",
         asFUNCTIONPR(CScriptArray::Create, (asITypeInfo*, void*), CScriptArray*), asCALL_CDECL},
        {asBEHAVE_ADDREF, "void f()", asMETHOD(CScriptArray, AddRef), asCALL_THISCALL},
        {asBEHAVE_RELEASE, "void f()", asMETHOD(CScriptArray, Release), asCALL_THISCALL},
        {asBEHAVE_GETREFCOUNT, "int f()", asMETHOD(CScriptArray, GetRefCount), asCALL_THISCALL},
        {asBEHAVE_SETGCFLAG, "void f()", asMETHOD(CScriptArray, SetFlag), asCALL_THISCALL},
        {asBEHAVE_GETGCFLAG, "bool f()", asMETHOD(CScriptArray, GetFlag), asCALL_THISCALL},
        {asBEHAVE_ENUMREFS, "void f(int&in)", asMETHOD(CScriptArray, EnumReferences), asCALL_THISCALL},
        {asBEHAVE_RELEASEREFS, "void f(int&in)", asMETHOD(CScriptArray, ReleaseAllHandles), asCALL_THISCALL},
    };
    for (const SBehaviour& behaviour : behaviours)
        if (engine->RegisterObjectBehaviour("array<T>", behaviour.behaviour, behaviour.declaration,
                                            behaviour.function, behaviour.callConvention) < 0)
            return false;

    if (engine->RegisterFuncdef("bool array<T>::less(const T&in if_handle_then_const a, "
                                "const T&in if_handle_then_const b)") < 0)
        return false;
    const SMethod methods[] = {
        {"T &opIndex(uint index)", asMETHODPR(CScriptArray, At, (asUINT), void*), asCALL_THISCALL},
        {"const T &opIndex(uint index) const", asMETHODPR(CScriptArray, At, (asUINT) const, const void*),
         asCALL_THISCALL},
        {"array<T> &opAssign(const array<T>&in)", asFUNCTION(AssignChecked), asCALL_CDECL_OBJFIRST},
        {"void insertAt(uint index, const T&in value)", asFUNCTION(InsertOneAt), asCALL_CDECL_OBJFIRST},
        {"void insertAt(uint index, const array<T>& arr)", asFUNCTION(InsertArrayAt), asCALL_CDECL_OBJFIRST},
        {"void insertLast(const T&in value)", asFUNCTION(InsertOneLast), asCALL_CDECL_OBJFIRST},
        {"void removeAt(uint index)", asMETHOD(CScriptArray, RemoveAt), asCALL_THISCALL},
        {"void removeLast()", asMETHOD(CScriptArray, RemoveLast), asCALL_THISCALL},
        {"void removeRange(uint start, uint count)", asMETHOD(CScriptArray, RemoveRange), asCALL_THISCALL},
        {"uint length() const", asMETHOD(CScriptArray, GetSize), asCALL_THISCALL},
        {"void reserve(uint length)", asMETHOD(CScriptArray, Reserve), asCALL_THISCALL},
        {"void resize(uint length)", asFUNCTION(ResizeChecked), asCALL_CDECL_OBJFIRST},
        {"void sortAsc()", asFUNCTION(SortAscending), asCALL_CDECL_OBJFIRST},
        {"void sortAsc(uint startAt, uint count)", asFUNCTION(SortAscendingRange), asCALL_CDECL_OBJFIRST},
        {"void sortDesc()", asFUNCTION(SortDescending), asCALL_CDECL_OBJFIRST},
        {"void sortDesc(uint startAt, uint count)", asFUNCTION(SortDescendingRange), asCALL_CDECL_OBJFIRST},
        {"void reverse()", asMETHOD(CScriptArray, Reverse), asCALL_THISCALL},
        {"int find(const T&in if_handle_then_const value) const",
         asMETHODPR(CScriptArray, Find, (void*) const, int), asCALL_THISCALL},
        {"int find(uint startAt, const T&in if_handle_then_const value) const",
         asMETHODPR(CScriptArray, Find, (asUINT, void*) const, int), asCALL_THISCALL},
        {"int findByRef(const T&in if_handle_then_const value) const",
         asMETHODPR(CScriptArray, FindByRef, (void*) const, int), asCALL_THISCALL},
        {"int findByRef(uint startAt, const T&in if_handle_then_const value) const",
         asMETHODPR(CScriptArray, FindByRef, (asUINT, void*) const, int), asCALL_THISCALL},
        {"bool opEquals(const array<T>&in) const", asMETHOD(CScriptArray, operator==), asCALL_THISCALL},
        {"bool isEmpty() const", asMETHOD(CScriptArray, IsEmpty), asCALL_THISCALL},
        {"void sort(const less &in, uint startAt = 0, uint count = uint(-1))", asFUNCTION(SortArrayWithCallback),
         asCALL_CDECL_OBJFIRST},
    };
    for (const SMethod& method : methods)
        if (engine->RegisterObjectMethod("array<T>", method.declaration, method.function,
                                         method.callConvention) < 0)
            return false;
    return engine->RegisterDefaultArrayType("array<T>") >= 0;
}

} // namespace Morvo::AngelScriptEngine
