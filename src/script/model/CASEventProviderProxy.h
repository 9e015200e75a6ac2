#pragma once

#include "core/events/TCommand.h"
#include "script/model/CASProxyBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace AngelScript
{
class asIScriptFunction;
}

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::AppEngineAngelScript
{

// An event: script callbacks run, nested in the script that made the event
// fire, each time it fires.
class CASEventProviderProxy : public CASProxyBase
{
public:
    CASEventProviderProxy(CASProxyGroup& group, Core::IEventProvider* event);

    void Disconnect() override;
    void TearDown() override;

    // Both take over the handle passed in (released here in every case); a
    // null handle does nothing.
    void AddCallback(AngelScript::asIScriptFunction* callback);
    void RemoveCallback(AngelScript::asIScriptFunction* callback);

    static const char* GetScriptTypeName() { return "Event"; }

private:
    // Entries keep their place in a firing by their number.
    struct SCallback
    {
        AngelScript::asIScriptFunction* function;
        std::uint64_t number;
    };

    ~CASEventProviderProxy() override;
    void OnFire();
    bool IsListed(std::uint64_t number) const;

    Core::IEventProvider* m_event;
    Core::TCommand<CASEventProviderProxy> m_listener{this, &CASEventProviderProxy::OnFire};
    std::unique_ptr<std::vector<SCallback>> m_callbacks = std::make_unique<std::vector<SCallback>>();
    std::uint64_t m_nextNumber = 0;
};

} // namespace Morvo::AppEngineAngelScript
