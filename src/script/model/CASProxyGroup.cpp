/*
 * Manages the raw memory in which proxies are built and the one reference count they share. Each
 * proxy enters itself in the group's list when constructed, and the last Release disconnects them
 * all, ends them in place and then frees the block.
 */
#include "script/model/CASProxyGroup.h"

#include "script/model/CASProxyBase.h"

#include <angelscript.h>

#include <algorithm>
#include <functional>
#include <new>

namespace Morvo::AppEngineAngelScript
{

CASProxyBase::CASProxyBase(int typeCode, CASProxyGroup& group) : m_typeCode(typeCode), m_group(group)
{
    group.AddProxy(this);
}

void CASProxyBase::TearDown()
{
    // The destructor is virtual, so this ends the whole derived proxy. Overrides must call it
    // last, as no member may be used afterwards.
    this->~CASProxyBase();
}

void RaiseScriptException(const char* text)
{
    if (AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext())
        context->SetException(text);
}

void RaiseDeadObjectAccess()
{
    RaiseScriptException("Dead object access");
}

void CASProxyGroup::SBlockDelete::operator()(std::byte* block) const
{
    ::operator delete[](block, std::align_val_t(alignof(std::max_align_t)));
}

CASProxyGroup::CASProxyGroup(std::size_t size) : m_size(size)
{
    if (size > 0)
        m_block.reset(
            static_cast<std::byte*>(::operator new[](size, std::align_val_t(alignof(std::max_align_t)))));
}

CASProxyGroup::~CASProxyGroup() = default;

void CASProxyGroup::Release()
{
    if (--m_references > 0)
        return;
    // All proxies are disconnected while every one of them still exists; only then does the first
    // destructor run.
    DisconnectAll();
    // Tearing down a collection proxy releases the groups of its slots.
    const std::vector<CASProxyBase*> proxies = std::move(m_proxies);
    for (CASProxyBase* proxy : proxies)
        proxy->TearDown();
    delete this;
}

void CASProxyGroup::DisconnectAll()
{
    for (CASProxyBase* proxy : m_proxies)
        proxy->Disconnect();
}

CASProxyBase* CASProxyGroup::FindProxyAt(const void* address) const
{
    // With proxies at offsets 0, 48 and 96, offset 48 finds the second, while 60 lands on the
    // third and gives null.
    const auto found = std::lower_bound(m_proxies.begin(), m_proxies.end(), address,
                                        [](const CASProxyBase* proxy, const void* at)
                                        { return std::less<const void*>()(proxy, at); });
    return found != m_proxies.end() && static_cast<const void*>(*found) == address ? *found : nullptr;
}

void* CASProxyGroup::GetAddress(std::size_t offset) const
{
    if (!m_block || offset >= m_size)
        return nullptr;
    return m_block.get() + offset;
}

} // namespace Morvo::AppEngineAngelScript
