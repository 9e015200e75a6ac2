/*
 * Lets script functions listen to a model event through a single native listener, which is
 * attached with the first callback and removed with the last. Each list entry owns one reference
 * to its function. OnFire walks a copy of the list and checks each entry's number against the live
 * list, so callbacks may add, remove or disconnect during a firing.
 */
#include "script/model/CASEventProviderProxy.h"

#include "core/events/IEventProvider.h"
#include "script/CASEngine.h"
#include "script/model/CASProxyGroup.h"
#include "script/model/ProxyTypes.h"

#include <angelscript.h>

#include <string>

namespace Morvo::AppEngineAngelScript
{

using AngelScript::asIScriptFunction;

namespace
{

// A delegate compares by its method.
std::string FullDeclaration(const asIScriptFunction* function)
{
    // Two delegates made from one method on different objects give the same text, so the
    // comparison does not tell them apart.
    if (const asIScriptFunction* method = function->GetDelegateFunction())
        function = method;
    const char* declaration = function->GetDeclaration(true, true, true);
    return declaration ? declaration : "";
}

} // namespace

CASEventProviderProxy::CASEventProviderProxy(CASProxyGroup& group, Core::IEventProvider* event)
    : CASProxyBase(kProxyEvent, group), m_event(event)
{
}

CASEventProviderProxy::~CASEventProviderProxy() = default;

void CASEventProviderProxy::Disconnect()
{
    if (!m_callbacks)
        return;
    if (m_event && !m_callbacks->empty())
        m_event->RemoveListener(&m_listener);
    // The entries stay in the list with a null function, so IsListed turns false for them and a
    // firing under way skips the rest.
    for (SCallback& callback : *m_callbacks)
        if (callback.function)
            std::exchange(callback.function, nullptr)->Release();
    m_event = nullptr;
}

void CASEventProviderProxy::TearDown()
{
    Disconnect();
    m_callbacks.reset();
    CASProxyBase::TearDown();
}

void CASEventProviderProxy::AddCallback(asIScriptFunction* callback)
{
    if (!callback)
        return;
    if (!m_event)
        RaiseDeadObjectAccess();
    else
    {
        // This reference belongs to the list; the one passed in is released at the end on either
        // path.
        callback->AddRef();
        m_callbacks->push_back({callback, m_nextNumber++});
        if (m_callbacks->size() == 1)
            m_event->AddListener(m_listener);
    }
    callback->Release();
}

void CASEventProviderProxy::RemoveCallback(asIScriptFunction* callback)
{
    if (!callback)
        return;
    if (!m_event)
        RaiseDeadObjectAccess();
    else
    {
        const std::string declaration = FullDeclaration(callback);
        // The search runs from the back, so of several equal callbacks the one added last goes
        // first.
        for (auto entry = m_callbacks->rbegin(); entry != m_callbacks->rend(); ++entry)
        {
            if (!entry->function || FullDeclaration(entry->function) != declaration)
                continue;
            // The pointer is copied out because erase ends the entry. The base of the next reverse
            // iterator is the forward position of this same entry.
            asIScriptFunction* function = entry->function;
            m_callbacks->erase(std::next(entry).base());
            function->Release();
            if (m_callbacks->empty())
                m_event->RemoveListener(&m_listener);
            break;
        }
    }
    callback->Release();
}

bool CASEventProviderProxy::IsListed(std::uint64_t number) const
{
    if (!m_callbacks)
        return false;
    for (const SCallback& callback : *m_callbacks)
        if (callback.number == number)
            return callback.function != nullptr;
    return false;
}

// The walk goes over a snapshot, so callbacks may change the list; one
// removed before its turn is skipped, one added is left for the next firing.
void CASEventProviderProxy::OnFire()
{
    // Callbacks run only nested in a running script; without an active context the firing is
    // ignored.
    if (m_callbacks->empty() || !AngelScript::asGetActiveContext())
        return;
    // The extra references keep each function alive until the walk ends, even if a callback
    // removes it from the list.
    std::vector<SCallback> snapshot = *m_callbacks;
    for (const SCallback& callback : snapshot)
        callback.function->AddRef();
    // A callback may let the last handle on this proxy's group go.
    CASProxyGroup& group = GetGroup();
    group.AddRef();
    for (const SCallback& callback : snapshot)
    {
        if (!IsListed(callback.number))
            continue;
        auto* engine =
            static_cast<AngelScriptEngine::CASEngine*>(callback.function->GetEngine()->GetUserData(0));
        if (engine)
            engine->RunNested(callback.function);
    }
    for (const SCallback& callback : snapshot)
        callback.function->Release();
    group.Release();
}

} // namespace Morvo::AppEngineAngelScript
