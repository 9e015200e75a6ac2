#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Morvo::AppEngineAngelScript
{

class CASProxyBase;

// A storage block of proxies with one reference count for all of them. The
// creator holds the first reference; scripts move the count through the
// proxies' handles.
class CASProxyGroup
{
public:
    // A block of `size` bytes (none for 0), aligned for any proxy.
    explicit CASProxyGroup(std::size_t size);
    CASProxyGroup(const CASProxyGroup&) = delete;
    CASProxyGroup& operator=(const CASProxyGroup&) = delete;

    void AddRef() { ++m_references; }
    // At zero the proxies are disconnected, torn down and the group freed.
    void Release();
    void DisconnectAll();

    // Null without a block or past its end.
    void* GetAddress(std::size_t offset) const;
    std::size_t GetSize() const { return m_size; }
    bool IsInitialised() const { return m_initialised; }
    void SetInitialised(bool initialised) { m_initialised = initialised; }

    // Called by each proxy as it is constructed in the block.
    void AddProxy(CASProxyBase* proxy) { m_proxies.push_back(proxy); }
    const std::vector<CASProxyBase*>& GetProxies() const { return m_proxies; }
    // The proxy placed at that address, or null. Proxies are placed at
    // growing offsets, so the list is in address order.
    CASProxyBase* FindProxyAt(const void* address) const;

private:
    ~CASProxyGroup();

    struct SBlockDelete
    {
        void operator()(std::byte* block) const;
    };

    std::vector<CASProxyBase*> m_proxies;
    int m_references = 1;
    std::size_t m_size;
    std::unique_ptr<std::byte[], SBlockDelete> m_block;
    bool m_initialised = false;
};

} // namespace Morvo::AppEngineAngelScript
