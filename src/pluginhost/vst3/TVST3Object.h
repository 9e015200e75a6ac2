#pragma once

#include "pluginhost/vst3/VST3FUnknown.h"

namespace Morvo::Audio::VST3Host
{

// A counted host object implementing the listed interfaces: queryInterface
// answers each one's id with that interface and the FUnknown id with the
// counting part; anything else gets kNoInterface.
template <class... Interfaces>
class TVST3Object : public VST3FUnknown, public Interfaces...
{
public:
    ABI::tresult queryInterface(const ABI::TUID& interfaceId, void** object) override
    {
        if (object == nullptr)
            return ABI::kInvalidArgument;
        void* found = nullptr;
        ((found =
              found == nullptr && interfaceId == Interfaces::iid ? static_cast<Interfaces*>(this) : found),
         ...);
        if (found == nullptr)
            return VST3FUnknown::queryInterface(interfaceId, object);
        addRef();
        *object = found;
        return ABI::kResultOk;
    }
    ABI::uint32 addRef() override { return VST3FUnknown::addRef(); }
    ABI::uint32 release() override { return VST3FUnknown::release(); }

protected:
    ~TVST3Object() override = default;
};

} // namespace Morvo::Audio::VST3Host
