#pragma once

#include "pluginhost/vst3/abi/FUnknown.h"

#include <atomic>

namespace Morvo::Audio::VST3Host
{

// Reference counting for the host's objects handed to plug-ins. The count
// starts at 1 for the creator and changes only atomically, so plug-ins may
// add and release references on any thread; the last release deletes.
class VST3FUnknown : public ABI::FUnknown
{
public:
    VST3FUnknown() = default;
    VST3FUnknown(const VST3FUnknown&) = delete;
    VST3FUnknown& operator=(const VST3FUnknown&) = delete;

    // Answers the FUnknown id only.
    ABI::tresult queryInterface(const ABI::TUID& interfaceId, void** object) override
    {
        if (object == nullptr)
            return ABI::kInvalidArgument;
        if (interfaceId == ABI::FUnknown::iid)
        {
            addRef();
            *object = static_cast<ABI::FUnknown*>(this);
            return ABI::kResultOk;
        }
        *object = nullptr;
        return ABI::kNoInterface;
    }

    ABI::uint32 addRef() override { return m_count.fetch_add(1, std::memory_order_relaxed) + 1; }

    ABI::uint32 release() override
    {
        const ABI::uint32 count = m_count.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (count == 0)
            delete this;
        return count;
    }

protected:
    virtual ~VST3FUnknown() = default;

private:
    std::atomic<ABI::uint32> m_count{1};
};

} // namespace Morvo::Audio::VST3Host
