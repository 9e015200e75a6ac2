#include "script/ScriptInstances.h"

#include <algorithm>

using namespace AngelScript;

namespace Morvo::AngelScriptEngine
{

namespace
{
// The engine keeps its limit, and each watched array type a mark, under the
// address of this.
const char g_limitKey = 0;

asPWORD LimitKey()
{
    return reinterpret_cast<asPWORD>(&g_limitKey);
}

bool HasTooManyReferences(const asITypeInfo* type)
{
    // The count is only returned by a change: one reference added and taken
    // back, on a type that lives on by other references.
    const int count = type->AddRef() - 1;
    type->Release();
    return count > CScriptInstanceLimit::kMaxInstances;
}
} // namespace

void CScriptInstanceLimit::Attach(asIScriptEngine* engine)
{
    Detach();
    m_engine = engine;
    engine->SetUserData(this, LimitKey());
    engine->SetTypeInfoUserDataCleanupCallback(ForgetArrayType, LimitKey());
}

void CScriptInstanceLimit::Detach()
{
    if (m_engine)
        m_engine->SetUserData(nullptr, LimitKey());
    m_engine = nullptr;
    m_arrayTypes.clear();
}

void CScriptInstanceLimit::NoteArrayType(asITypeInfo* arrayType)
{
    auto* limit = static_cast<CScriptInstanceLimit*>(arrayType->GetEngine()->GetUserData(LimitKey()));
    if (!limit || arrayType->GetUserData(LimitKey()))
        return;
    arrayType->SetUserData(limit, LimitKey());
    limit->m_arrayTypes.push_back(arrayType);
}

void CScriptInstanceLimit::ForgetArrayType(asITypeInfo* arrayType)
{
    auto* limit = static_cast<CScriptInstanceLimit*>(arrayType->GetEngine()->GetUserData(LimitKey()));
    if (limit)
        std::erase(limit->m_arrayTypes, arrayType);
}

bool CScriptInstanceLimit::IsExceeded() const
{
    if (!m_engine)
        return false;
    for (asUINT m = 0; m < m_engine->GetModuleCount(); ++m)
    {
        const asIScriptModule* module = m_engine->GetModuleByIndex(m);
        for (asUINT t = 0; t < module->GetObjectTypeCount(); ++t)
            if (HasTooManyReferences(module->GetObjectTypeByIndex(t)))
                return true;
    }
    return std::any_of(m_arrayTypes.begin(), m_arrayTypes.end(), HasTooManyReferences);
}

} // namespace Morvo::AngelScriptEngine
