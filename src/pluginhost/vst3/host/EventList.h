#pragma once

#include "pluginhost/vst3/TVST3Object.h"
#include "pluginhost/vst3/abi/IEventList.h"

#include <vector>

namespace Morvo::Audio::VST3Host
{

// Events of one block, with a capacity fixed at construction: adding to a
// full list fails rather than allocate on the audio thread.
class EventList : public TVST3Object<ABI::IEventList>
{
public:
    static constexpr int kDefaultCapacity = 2048;

    explicit EventList(int capacity = kDefaultCapacity);

    void Clear() { m_count = 0; }

    ABI::int32 getEventCount() override { return m_count; }
    ABI::tresult getEvent(ABI::int32 index, ABI::Event& event) override;
    ABI::tresult addEvent(ABI::Event& event) override;

protected:
    ~EventList() override = default;

private:
    std::vector<ABI::Event> m_events;
    ABI::int32 m_count = 0;
};

} // namespace Morvo::Audio::VST3Host
