// Plug-in state from hosts, projects and preset files. Each input goes
// through the kit's C interface of the module's own entry (NewPlugIn, linked
// into this program rather than loaded) as a whole chunk, as the text of
// the plug-in's state chunk and as the body of the kit's control-settings
// chunk, and through the in-process plug-in object's preset read as a
// preset file.
#include "FuzzTempFolder.h"

#include "effect/product/VandrelHooks.h"
#include "plugin/inprocess/CAudioPluginFromCore.h"
#include "plugin/object/CAudioPluginInternals.h"
#include "plugin/object/ProductPluginHooks.h"
#include "rtaskit/RTKABI.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace Plugin = Morvo::Audio::Plugin;

constexpr RTKFourCC kControlsChunkId = ('c' << 24) | ('t' << 16) | ('l' << 8) | 's';

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

struct SFixture
{
    const RTKPlugInAPI* api = nullptr;
    RTKInstance* instance = nullptr;
    RTKFourCC stateChunkId = 0;
    std::unique_ptr<Plugin::CAudioPluginFromCore> inProcess;
    std::string presetPath;
};

SFixture& Fixture()
{
    static SFixture* fixture = [] {
        auto* made = new SFixture;
        VandrelFuzz::UseTempProfile();
        made->presetPath = VandrelFuzz::TempFolder() + "/input.preset";

        made->api = NewPlugIn(RTK_ABI_VERSION);
        Check(made->api && made->api->moduleOpen(nullptr) == RTK_OK && made->api->typeCount() > 0);
        RTKInstanceConfig config{};
        config.size = sizeof config;
        config.sampleRate = 44100.0;
        config.maxBlockSize = 512;
        config.hostInputs = -1;
        config.hostOutputs = -1;
        made->instance = made->api->create(0, &config);
        Check(made->instance != nullptr);
        RTKFourCC ids[16] = {};
        const int32_t count = made->api->chunkIds(made->instance, ids, int32_t(std::size(ids)));
        for (int32_t i = 0; i < count && i < int32_t(std::size(ids)); ++i)
            if (ids[i] != kControlsChunkId && !made->stateChunkId)
                made->stateChunkId = ids[i];
        Check(made->stateChunkId != 0);

        // The offline host's in-process plug-in, without an editor.
        Plugin::CAudioPluginDescriptor descriptor;
        descriptor.effect = PluginsFilters::VandrelHooks::CreateEffect();
        descriptor.productInfo = PluginsFilters::VandrelHooks::GetProductInfo();
        descriptor.defaultOutputRefreshRate = PluginsFilters::VandrelHooks::GetDefaultOutputRefreshRate();
        descriptor.options = PluginsFilters::VandrelHooks::GetOptions();
        Check(descriptor.effect != nullptr);
        made->inProcess = std::make_unique<Plugin::CAudioPluginFromCore>(
            "fuzz_state", descriptor, new Plugin::CAudioPluginInternals(descriptor));
        return made;
    }();
    return *fixture;
}

// A chunk as the kit lays it out: the header with its size and id, then the
// body.
std::vector<uint8_t> MakeChunk(RTKFourCC id, const uint8_t* body, size_t size, bool terminate)
{
    std::vector<uint8_t> chunk(RTK_CHUNK_HEADER_SIZE, 0);
    chunk.insert(chunk.end(), body, body + size);
    if (terminate)
        chunk.push_back(0);
    const uint32_t total = uint32_t(chunk.size());
    std::memcpy(chunk.data() + RTK_CHUNK_SIZE_OFFSET, &total, 4);
    std::memcpy(chunk.data() + RTK_CHUNK_ID_OFFSET, &id, 4);
    return chunk;
}

int32_t SetChunk(const SFixture& fixture, const std::vector<uint8_t>& chunk)
{
    return fixture.api->setChunk(fixture.instance, chunk.data(), uint32_t(chunk.size()));
}

// Control events the loads queued, taken as a host takes them.
void DrainEvents(const SFixture& fixture)
{
    RTKControlEvent events[256];
    while (fixture.api->readControlEvents(fixture.instance, events, int32_t(std::size(events))) > 0)
    {
    }
}

// A state the plug-in took, written again, is taken again and compares
// equal to what it holds.
void CheckStateRoundTrip(const SFixture& fixture)
{
    uint32_t size = 0;
    if (fixture.api->chunkSize(fixture.instance, fixture.stateChunkId, &size) != RTK_OK)
        return;
    std::vector<uint8_t> written(size);
    Check(fixture.api->getChunk(fixture.instance, fixture.stateChunkId, written.data(), size) == RTK_OK);
    Check(SetChunk(fixture, written) == RTK_OK);
    int32_t equal = 0;
    Check(fixture.api->compareChunk(fixture.instance, written.data(), size, &equal) == RTK_OK && equal == 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SFixture& fixture = Fixture();
    if (size > RTK_CHUNK_MAX_SIZE - RTK_CHUNK_HEADER_SIZE - 1)
        return 0;

    (void)fixture.api->setChunk(fixture.instance, data, uint32_t(size));
    if (SetChunk(fixture, MakeChunk(fixture.stateChunkId, data, size, true)) == RTK_OK)
        CheckStateRoundTrip(fixture);
    (void)SetChunk(fixture, MakeChunk(kControlsChunkId, data, size, false));
    DrainEvents(fixture);

    if (VandrelFuzz::WriteFile(fixture.presetPath, data, size))
        (void)fixture.inProcess->GetPluginObject().LoadPreset(fixture.presetPath.c_str());
    return 0;
}
