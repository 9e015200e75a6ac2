#include "script/ScriptGarbage.h"

#include <angelscript/scriptany.h>
#include <angelscript/scriptarray.h>
#include <angelscript/scriptdictionary.h>
#include <angelscript/scripthandle.h>

#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

namespace
{
// The add-on keeps an any's value in a protected member; a pointer to the
// member, formed in a derived class, reads it.
struct SAnyValueAccess : CScriptAny
{
    static constexpr auto kValue = &SAnyValueAccess::value;
};

enum class EKind
{
    kNone,
    kScriptObject,
    kArray,
    kDictionary,
    kAny,
    kDelegate,
};

// One pass: objects found to be garbage, and everything that leaves held by
// the collector alone, are taken apart.
class CBreaker
{
public:
    explicit CBreaker(asIScriptEngine* engine)
        : m_engine(engine), m_dictionary(engine->GetTypeInfoByName("dictionary")),
          m_any(engine->GetTypeInfoByName("any")), m_ref(engine->GetTypeInfoByName("ref")),
          m_dictionaryValue(engine->GetTypeInfoByName("dictionaryValue"))
    {
    }

    // An object of the collector.
    void Offer(void* object, asITypeInfo* type)
    {
        Note(object, type, 0);
        while (!m_pending.empty())
        {
            const SCandidate candidate = m_pending.back();
            m_pending.pop_back();
            if (RefCount(candidate) == 1 + candidate.holders)
                TakeApart(candidate);
        }
    }

private:
    // An object the collector tracks, garbage when its count is the
    // collector's reference and those of its holders that keep it.
    struct SCandidate
    {
        void* object;
        EKind kind;
        int holders;
    };

    EKind KindOf(asITypeInfo* type) const
    {
        const asDWORD flags = type->GetFlags();
        if (flags & asOBJ_SCRIPT_OBJECT)
            return EKind::kScriptObject;
        if (type == m_dictionary)
            return EKind::kDictionary;
        if (type == m_any)
            return EKind::kAny;
        const char* name = type->GetName();
        if ((flags & asOBJ_TEMPLATE) && name && std::strcmp(name, "array") == 0)
            return EKind::kArray;
        // Delegates are collected as the engine's function type; a funcdef
        // names them where they are held.
        if ((flags & asOBJ_FUNCDEF) || (name && std::strcmp(name, "$func") == 0))
            return EKind::kDelegate;
        return EKind::kNone;
    }

    // Something garbage refers to, about to be let go of, or kept by as many
    // holders. Only objects the collector tracks are looked at later: it
    // keeps them alive meanwhile. A value goes with its holder.
    void Note(void* object, asITypeInfo* type, int holders)
    {
        if (!object || !type)
            return;
        if (type->GetFlags() & asOBJ_VALUE)
        {
            // A value goes with its holder: it lets go now (a dictionary
            // value's destructor frees nothing outside a run, and fails).
            if (type->GetFlags() & asOBJ_GC)
            {
                NoteInValue(object, type);
                m_engine->ForwardGCReleaseReferences(object, type);
            }
            return;
        }
        const EKind kind = KindOf(type);
        if (kind == EKind::kNone)
            return;
        if (kind == EKind::kScriptObject)
        {
            // A handle's type may be a base class or an interface.
            type = static_cast<asIScriptObject*>(object)->GetObjectType();
            if (!(type->GetFlags() & asOBJ_GC))
                return;
        }
        if (kind == EKind::kDelegate &&
            static_cast<asIScriptFunction*>(object)->GetFuncType() != asFUNC_DELEGATE)
            return;
        if ((kind == EKind::kArray || kind == EKind::kDictionary || kind == EKind::kAny) &&
            !(type->GetFlags() & asOBJ_GC))
            return;
        m_pending.push_back({object, kind, holders});
    }

    // What a value of the handle or dictionary value type refers to; the
    // value lets go of it when released.
    void NoteInValue(void* value, asITypeInfo* type)
    {
        if (type == m_ref)
        {
            auto* handle = static_cast<CScriptHandle*>(value);
            Note(handle->GetRef(), handle->GetType(), 0);
        }
        else if (type == m_dictionaryValue)
        {
            const auto* stored = static_cast<const CScriptDictValue*>(value);
            NoteStored(stored->GetTypeId(), stored->GetAddressOfValue());
        }
    }

    // A dictionary's value: the address of its handle, or of the object.
    void NoteStored(int typeId, const void* address)
    {
        if (!(typeId & asTYPEID_MASK_OBJECT) || !address)
            return;
        void* object =
            (typeId & asTYPEID_OBJHANDLE) ? *static_cast<void* const*>(address) : const_cast<void*>(address);
        Note(object, m_engine->GetTypeInfoById(typeId), 0);
    }

    // Read without a change where the type allows; a script object's or a
    // delegate's count only through a reference added and taken back.
    static int RefCount(const SCandidate& candidate)
    {
        switch (candidate.kind)
        {
        case EKind::kScriptObject:
        {
            const auto* object = static_cast<const asIScriptObject*>(candidate.object);
            const int count = object->AddRef();
            object->Release();
            return count - 1;
        }
        case EKind::kDelegate:
        {
            const auto* function = static_cast<const asIScriptFunction*>(candidate.object);
            const int count = function->AddRef();
            function->Release();
            return count - 1;
        }
        case EKind::kArray:
            return static_cast<CScriptArray*>(candidate.object)->GetRefCount();
        case EKind::kDictionary:
            return static_cast<CScriptDictionary*>(candidate.object)->GetRefCount();
        case EKind::kAny:
            return static_cast<CScriptAny*>(candidate.object)->GetRefCount();
        case EKind::kNone:
            break;
        }
        return 0;
    }

    void TakeApart(const SCandidate& candidate)
    {
        switch (candidate.kind)
        {
        case EKind::kScriptObject:
            TakeApartScriptObject(static_cast<asIScriptObject*>(candidate.object));
            break;
        case EKind::kArray:
            TakeApartArray(static_cast<CScriptArray*>(candidate.object));
            break;
        case EKind::kDictionary:
        {
            auto* dictionary = static_cast<CScriptDictionary*>(candidate.object);
            for (const auto& entry : *dictionary)
                NoteStored(entry.GetTypeId(), entry.GetAddressOfValue());
            dictionary->DeleteAll();
            break;
        }
        case EKind::kAny:
        {
            auto* any = static_cast<CScriptAny*>(candidate.object);
            const auto& value = any->*SAnyValueAccess::kValue;
            if (value.typeId & asTYPEID_MASK_OBJECT)
                Note(value.valueObj, m_engine->GetTypeInfoById(value.typeId), 0);
            any->ReleaseAllHandles(m_engine);
            break;
        }
        case EKind::kDelegate:
        {
            // A delegate keeps its object to the end; it has no other holder.
            const auto* function = static_cast<asIScriptFunction*>(candidate.object);
            Note(function->GetDelegateObject(), function->GetDelegateObjectType(), 1);
            break;
        }
        case EKind::kNone:
            break;
        }
    }

    void TakeApartScriptObject(asIScriptObject* object)
    {
        // No weak reference can bring it back: the engine registers no weak
        // reference type (asking for the flag would make one).
        for (asUINT i = 0; i < object->GetPropertyCount(); ++i)
        {
            const int typeId = object->GetPropertyTypeId(i);
            if (!(typeId & asTYPEID_MASK_OBJECT))
                continue;
            asITypeInfo* type = m_engine->GetTypeInfoById(typeId);
            void* address = object->GetAddressOfProperty(i);
            if (typeId & asTYPEID_OBJHANDLE)
            {
                void*& handle = *static_cast<void**>(address);
                void* target = std::exchange(handle, nullptr);
                if (!target)
                    continue;
                Note(target, type, 0);
                m_engine->ReleaseScriptObject(target, type);
            }
            else
            {
                // A member stays with its owner, an object's one other holder.
                Note(address, type, 1);
            }
        }
    }

    void TakeApartArray(CScriptArray* array)
    {
        const int typeId = array->GetElementTypeId();
        if (!(typeId & asTYPEID_MASK_OBJECT) || array->GetSize() == 0)
            return;
        // Elements that hold nothing collected (strings, files) are left to
        // the collector. A script class's handle may hold a derived class.
        asITypeInfo* type = m_engine->GetTypeInfoById(typeId);
        if (!(type->GetFlags() & (asOBJ_GC | asOBJ_SCRIPT_OBJECT | asOBJ_FUNCDEF)))
            return;
        // Elements of object types are kept as pointers, handles or not.
        void* const* elements = static_cast<void* const*>(array->GetBuffer());
        for (asUINT i = 0; i < array->GetSize(); ++i)
            Note(elements[i], type, 0);
        array->Resize(0);
    }

    asIScriptEngine* m_engine;
    asITypeInfo* m_dictionary;
    asITypeInfo* m_any;
    asITypeInfo* m_ref;
    asITypeInfo* m_dictionaryValue;
    std::vector<SCandidate> m_pending;
};
} // namespace

void CScriptGarbageBreaker::BreakAll(asIScriptEngine* engine)
{
    asUINT size = 0;
    engine->GetGCStatistics(&size);
    m_stepsToBreak = kStepsPerObject * size;
    CBreaker breaker(engine);
    // Objects that destructors run here make join the collector's new
    // objects at their end, which moves later ones up: going down, none is
    // skipped.
    for (asUINT i = size; i-- > 0;)
    {
        void* object = nullptr;
        asITypeInfo* type = nullptr;
        if (engine->GetObjectInGC(i, nullptr, &object, &type) >= 0)
            breaker.Offer(object, type);
    }
}

void CScriptGarbageBreaker::BeforeStep(asIScriptEngine* engine)
{
    if (m_stepsToBreak == 0)
        BreakAll(engine);
    else
        --m_stepsToBreak;
}

} // namespace Morvo::AngelScriptEngine
