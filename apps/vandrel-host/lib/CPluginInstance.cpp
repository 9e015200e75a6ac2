/*
 * Wraps one plug-in instance behind its C function table and turns result codes into values, empty
 * results or error text. Calls go through Api(), which reads the table from the shared module.
 * State travels as chunks: SaveState joins them, LoadState checks them all before it sets the
 * first, and LoadPreset sets only the plug-in's own. A view is created, given a port, cleared and
 * destroyed in that order, and the destructor finishes what was left open.
 */
#include "CPluginInstance.h"

#include "CControlValue.h"
#include "CStateFile.h"
#include "LoadedModule.h"
#include "PresetLookup.h"
#include "RtProbe.h"

#include <algorithm>
#include <cstring>

namespace VandrelHost
{

namespace
{

constexpr RTKFourCC kControlsChunkId = ('c' << 24) | ('t' << 16) | ('l' << 8) | 's';
constexpr RTKFourCC kPageTableId = ('P' << 24) | ('c' << 16) | ('T' << 8) | 'L';
constexpr int kEventBatch = 256;

void SetError(std::string* err, const std::string& message)
{
    if (err)
        *err = message;
}

// Gives 0 for a chunk too short to hold a header. memcpy is used because the bytes need not be
// aligned for an RTKFourCC.
RTKFourCC ChunkIdOf(std::span<const uint8_t> chunk)
{
    RTKFourCC id = 0;
    if (chunk.size() >= RTK_CHUNK_HEADER_SIZE)
        std::memcpy(&id, chunk.data() + RTK_CHUNK_ID_OFFSET, sizeof id);
    return id;
}

// The kit's control settings: a count, then {id, value} for each.
bool ControlsChunkIsWhole(std::span<const uint8_t> chunk)
{
    // Needs a chunk of at least header size, or the subtraction wraps. LoadState ensures it:
    // ChunkIdOf gives 0 for anything shorter, which is not the controls id.
    const size_t data = chunk.size() - RTK_CHUNK_HEADER_SIZE;
    if (data < 4)
        return false;
    uint32_t count = 0;
    std::memcpy(&count, chunk.data() + RTK_CHUNK_HEADER_SIZE, sizeof count);
    // Twenty data bytes with a count of 2 pass: 4 for the count and 2 times 8 for the settings.
    // One byte more or a count of 3 fails.
    return (data - 4) % 8 == 0 && (data - 4) / 8 == count;
}

} // namespace

// Takes over the instance, which the destructor destroys. The shared pointer keeps the module, and
// with it the function table, for as long as this object lives.
CPluginInstance::CPluginInstance(std::shared_ptr<CPluginModule::SLoaded> module, RTKInstance* instance,
                                 PresetLookup lookup, uint32_t hostReference)
    : m_module(std::move(module)), m_instance(instance), m_presetLookup(std::move(lookup)),
      m_hostReference(hostReference)
{
}

CPluginInstance::~CPluginInstance()
{
    // As a host tears a view down: the port first, then the view.
    if (m_port)
        ClearViewPort();
    if (m_viewCreated)
        DestroyView();
    // m_module is released only after this body ends, so the function table is still there for the
    // call.
    Api().destroy(m_instance);
}

int32_t CPluginInstance::ViewRect(RTKRect16& rect)
{
    return Api().viewRect(m_instance, &rect);
}

int32_t CPluginInstance::CreateView()
{
    const int32_t result = Api().viewCreate(m_instance);
    // A later call that fails must not clear the flag, or the view made earlier would not be
    // destroyed.
    m_viewCreated = m_viewCreated || result == RTK_OK;
    return result;
}

int32_t CPluginInstance::SetViewPort(ws::WindowId window, int16_t originV, int16_t originH)
{
    // The port is stored before the plug-in answers, so even when it refuses, ClearViewPort or the
    // destructor can unmap it.
    m_port = m_module->views.MapPort(&Api(), m_instance, m_hostReference, window, originV, originH);
    return Api().viewSetPort(m_instance, m_port);
}

int32_t CPluginInstance::ClearViewPort()
{
    // The plug-in lets go of the port before it is unmapped, so it does not keep one that is gone.
    // The unmapping happens whatever the plug-in returns.
    const int32_t result = Api().viewSetPort(m_instance, 0);
    if (m_port)
        m_module->views.UnmapPort(m_port);
    m_port = 0;
    return result;
}

int32_t CPluginInstance::ViewSize(RTKRect16& rect)
{
    return Api().viewSize(m_instance, &rect);
}

void CPluginInstance::DestroyView()
{
    Api().viewDestroy(m_instance);
    m_viewCreated = false;
}

CHostViewServices& CPluginInstance::ViewServices()
{
    return m_module->views;
}

const RTKPlugInAPI& CPluginInstance::Api() const
{
    return *m_module->api;
}

int CPluginInstance::ControlCount() const
{
    const int32_t count = Api().controlCount(m_instance);
    return count > 0 ? count : 0;
}

int CPluginInstance::FindControl(std::string_view name) const
{
    return CControlValue::FindControl(*this, name);
}

SControlInfo CPluginInstance::Control(int n) const
{
    SControlInfo info{};
    if (Api().controlInfo(m_instance, n, &info) != RTK_OK)
        info = SControlInfo{};
    return info;
}

std::string CPluginInstance::Name(int n, int len) const
{
    if (len < 0)
        return {};
    // One byte more than the plug-in is told of, all zero, so a name that fills all len characters
    // still ends. strnlen keeps the scan inside the buffer in any case.
    std::vector<char> buffer(size_t(len) + 1, '\0');
    if (Api().controlName(m_instance, n, len, buffer.data()) != RTK_OK)
        return {};
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

std::string CPluginInstance::FullName(int n) const
{
    std::string name = Name(n, 255);
    // Keeps the part before the first newline. Without one, find returns npos and substr keeps the
    // whole name.
    return name.substr(0, name.find('\n'));
}

std::string CPluginInstance::ValueText(int n, int32_t L, int len) const
{
    if (len < 0)
        return {};
    std::vector<char> buffer(size_t(len) + 1, '\0');
    if (Api().controlValueText(m_instance, n, L, len, buffer.data()) != RTK_OK)
        return {};
    return std::string(buffer.data(), strnlen(buffer.data(), buffer.size()));
}

int32_t CPluginInstance::Value(int n) const
{
    int32_t L = 0;
    // A refused query reads as 0, which the caller cannot tell from a control that stands at 0.
    return Api().getControlValue(m_instance, n, &L) == RTK_OK ? L : 0;
}

int32_t CPluginInstance::ValueFromText(int n, const std::string& text, int32_t& L) const
{
    return Api().controlValueFromText(m_instance, n, text.c_str(), &L);
}

// Passes the caller's length and buffer straight on and returns the plug-in's own code, without
// the checks and the copy that Name makes.
int32_t CPluginInstance::NameInto(int n, int32_t len, char* buf) const
{
    return Api().controlName(m_instance, n, len, buf);
}

int32_t CPluginInstance::ValueTextInto(int n, int32_t L, int32_t len, char* buf) const
{
    return Api().controlValueText(m_instance, n, L, len, buf);
}

bool CPluginInstance::Set(int n, int32_t L)
{
    return Api().setControlValue(m_instance, n, L) == RTK_OK;
}

// Works in three steps, each of which can fail with its own reason in err: find the control, parse
// the text for it, set the value.
bool CPluginInstance::Set(std::string_view name, std::string_view value, std::string* err)
{
    const int n = CControlValue::FindControl(*this, name, err);
    if (n < 0)
        return false;
    int32_t L = 0;
    if (!CControlValue::Parse(*this, n, value, L, err))
        return false;
    if (!Set(n, L))
    {
        SetError(err, "the plug-in refused the value of \"" + FullName(n) + "\"");
        return false;
    }
    return true;
}

std::vector<uint8_t> CPluginInstance::Chunk(RTKFourCC id)
{
    std::vector<uint8_t> chunk;
    Chunk(id, chunk, nullptr);
    return chunk;
}

bool CPluginInstance::Chunk(RTKFourCC id, std::vector<uint8_t>& chunk, std::string* err)
{
    chunk.clear();
    // A state that grows between the size query and the getter is asked
    // for again, a few times.
    int32_t result = RTK_OK;
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        uint32_t size = 0;
        result = Api().chunkSize(m_instance, id, &size);
        // Checked before the allocation, so a wrong size cannot ask for a huge buffer, and the
        // buffer holds at least a header for the length read below.
        if (result == RTK_OK && (size < RTK_CHUNK_HEADER_SIZE || size > RTK_CHUNK_MAX_SIZE))
            result = RTK_ERR_BAD_CHUNK;
        if (result != RTK_OK)
            break;
        std::vector<uint8_t> buffer(size);
        result = Api().getChunk(m_instance, id, buffer.data(), size);
        // The next attempt starts with a fresh size query. After the third overflow the loop ends
        // and this code goes into the error text.
        if (result == RTK_ERR_CHUNK_OVERFLOW)
            continue;
        uint32_t written = 0;
        std::memcpy(&written, buffer.data(), sizeof written);
        // The chunk's first field gives its real length, which may be less than the size asked
        // for. With a size of 100, a length of 80 trims the buffer to 80 bytes and a length of 120
        // is refused.
        if (result == RTK_OK && (written < RTK_CHUNK_HEADER_SIZE || written > size))
            result = RTK_ERR_BAD_CHUNK;
        if (result != RTK_OK)
            break;
        buffer.resize(written);
        chunk = std::move(buffer);
        return true;
    }
    SetError(err, "the plug-in cannot write its chunk " + FourCCText(id) + " (error " + std::to_string(result) + ")");
    return false;
}

bool CPluginInstance::SetChunk(std::span<const uint8_t> chunk, std::string* err)
{
    // The size is capped before the cast, as a larger one would wrap to a small number.
    if (Api().setChunk(m_instance, chunk.data(), uint32_t(std::min<size_t>(chunk.size(), UINT32_MAX))) == RTK_OK)
        return true;
    // lastError may be absent from the table, and its text may be null or empty.
    const char* why = Api().lastError ? Api().lastError(m_instance) : nullptr;
    SetError(err, why && *why ? why : "no reason given");
    return false;
}

// An empty optional means the plug-in could not compare, which is different from a chunk that does
// not match.
std::optional<bool> CPluginInstance::CompareChunk(std::span<const uint8_t> chunk)
{
    int32_t equal = 0;
    if (Api().compareChunk(m_instance, chunk.data(), uint32_t(std::min<size_t>(chunk.size(), UINT32_MAX)),
                           &equal) != RTK_OK)
        return std::nullopt;
    return equal != 0;
}

std::vector<RTKFourCC> CPluginInstance::ChunkIds() const
{
    // The first call, with no buffer, only asks for the count. The second fills the list, which is
    // then cut to what that call reports.
    const int32_t count = Api().chunkIds(m_instance, nullptr, 0);
    if (count <= 0)
        return {};
    std::vector<RTKFourCC> ids(static_cast<size_t>(count));
    const int32_t got = Api().chunkIds(m_instance, ids.data(), count);
    ids.resize(size_t(std::max(got, 0)));
    return ids;
}

std::string CPluginInstance::ChunkName(RTKFourCC id) const
{
    const char* name = Api().chunkName(m_instance, id);
    return name ? name : "";
}

// Takes the first id that is not the controls chunk, or 0 if there is none. LoadState uses it to
// pick the chunk for the XML check, and LoadPreset to know which chunk a preset must hold.
RTKFourCC CPluginInstance::PluginChunkId() const
{
    for (RTKFourCC id : ChunkIds())
        if (id != kControlsChunkId)
            return id;
    return 0;
}

std::vector<uint8_t> CPluginInstance::SaveState()
{
    std::vector<uint8_t> state;
    SaveState(state, nullptr);
    return state;
}

// Joins the chunks in the order of ChunkIds. If one fails, state stays empty rather than holding a
// part.
bool CPluginInstance::SaveState(std::vector<uint8_t>& state, std::string* err)
{
    state.clear();
    std::vector<uint8_t> all;
    for (RTKFourCC id : ChunkIds())
    {
        std::vector<uint8_t> chunk;
        if (!Chunk(id, chunk, err))
            return false;
        all.insert(all.end(), chunk.begin(), chunk.end());
    }
    state = std::move(all);
    return true;
}

// Runs in two passes. The first checks every chunk without touching the plug-in, so an unknown or
// damaged one changes nothing; the second sets them in the order of the state.
bool CPluginInstance::LoadState(std::span<const uint8_t> state, std::string* err)
{
    std::vector<std::span<const uint8_t>> chunks;
    if (!CStateFile::Split(state, chunks, err))
        return false;
    const std::vector<RTKFourCC> known = ChunkIds();
    const RTKFourCC own = PluginChunkId();
    for (const auto& chunk : chunks)
    {
        const RTKFourCC id = ChunkIdOf(chunk);
        if (std::find(known.begin(), known.end(), id) == known.end())
        {
            SetError(err, "the state holds a chunk " + FourCCText(id) + " the plug-in does not know");
            return false;
        }
        if (id == kControlsChunkId && !ControlsChunkIsWhole(chunk))
        {
            SetError(err, "the state's control settings are damaged");
            return false;
        }
        if (id == own && !CStateFile::CheckXMLChunk(chunk, err))
            return false;
    }
    // The plug-in reads its own chunk whole or not at all; what came before
    // it is put back when it refuses.
    std::vector<uint8_t> before;
    // A failed snapshot does not stop the load. It only means there is nothing to put back after a
    // refusal.
    const bool saved = SaveState(before, nullptr);
    for (const auto& chunk : chunks)
    {
        std::string why;
        if (!SetChunk(chunk, &why))
        {
            SetError(err, "the plug-in refused its chunk " + FourCCText(ChunkIdOf(chunk)) + ": " + why);
            // The whole snapshot is set again, including chunks that had not been changed yet.
            // Results are ignored here, so err keeps the reason for the first refusal.
            std::vector<std::span<const uint8_t>> previous;
            if (saved && CStateFile::Split(before, previous, nullptr))
                for (const auto& old : previous)
                    (void)SetChunk(old);
            return false;
        }
    }
    return true;
}

// The argument is either a file path or a name that m_presetLookup turns into one; a failed lookup
// leaves its own reason in err. Only one chunk is set, so nothing has to be put back when the
// plug-in refuses it.
bool CPluginInstance::LoadPreset(const std::string& nameOrPath, std::string* err)
{
    std::string path = nameOrPath;
    if (!IsPresetFileArgument(nameOrPath))
    {
        if (!m_presetLookup)
        {
            SetError(err, "no preset named \"" + nameOrPath + "\" (presets by name are not available)");
            return false;
        }
        std::optional<std::string> found = m_presetLookup(nameOrPath, err);
        if (!found)
            return false;
        path = *found;
    }
    const RTKFourCC id = PluginChunkId();
    if (id == 0)
    {
        SetError(err, "the plug-in takes no presets");
        return false;
    }
    std::vector<uint8_t> chunk;
    if (!CStateFile::ReadPreset(path, id, chunk, err))
        return false;
    std::string why;
    if (!SetChunk(chunk, &why))
    {
        SetError(err, "the plug-in refused the preset \"" + path + "\": " + why);
        return false;
    }
    return true;
}

bool CPluginInstance::Render(const float* const* in, float* const* out, int n)
{
    // Asked for before the probe is armed, so that only the render call runs under it. in and out
    // must hold as many buffers as the instance reports.
    const SInstanceInfo info = Info();
    CRtProbeArmed armed;
    return Api().render(m_instance, in, info.inputBuffers, out, info.outputBuffers, n) == RTK_OK;
}

// Here the caller gives the buffer counts and gets the plug-in's own code, with no query of the
// instance on each block.
int32_t CPluginInstance::Render(const float* const* in, int nIn, float* const* out, int nOut, int n)
{
    return Api().render(m_instance, in, nIn, out, nOut, n);
}

// Fills the caller's buffer and allocates nothing itself, unlike TakeMIDIOut. An error code below
// zero reads as no packets.
int CPluginInstance::ReadMIDIOut(RTKMIDIPacket* packets, int capacity)
{
    const int32_t got = Api().readMIDIOut(m_instance, packets, capacity);
    return got > 0 ? got : 0;
}

int CPluginInstance::ReadEvents(RTKControlEvent* events, int capacity)
{
    const int32_t got = Api().readControlEvents(m_instance, events, capacity);
    return got > 0 ? got : 0;
}

void CPluginInstance::SetTransport(const RTKTransport& transport)
{
    CRtProbeArmed armed;
    Api().setTransport(m_instance, &transport);
}

int CPluginInstance::QueueMIDI(std::span<const RTKMIDIPacket> packets)
{
    // Capped so that the count fits the signed type the plug-in takes.
    const int32_t count = int32_t(std::min<size_t>(packets.size(), INT32_MAX));
    int32_t accepted = 0;
    {
        CRtProbeArmed armed;
        accepted = Api().queueMIDI(m_instance, packets.data(), count);
    }
    return accepted > 0 ? accepted : 0;
}

std::vector<RTKMIDIPacket> CPluginInstance::TakeMIDIOut()
{
    // The buffer is made before the probe is armed and trimmed after it is released, so the probe
    // covers only the read.
    std::vector<RTKMIDIPacket> packets(RTK_MIDI_OUT_PACKETS);
    int32_t got = 0;
    {
        CRtProbeArmed armed;
        got = Api().readMIDIOut(m_instance, packets.data(), int32_t(packets.size()));
    }
    packets.resize(size_t(std::max(got, 0)));
    return packets;
}

std::vector<RTKControlEvent> CPluginInstance::TakeEvents()
{
    std::vector<RTKControlEvent> events;
    RTKControlEvent batch[kEventBatch];
    for (;;)
    {
        int32_t got = 0;
        {
            CRtProbeArmed armed;
            got = Api().readControlEvents(m_instance, batch, kEventBatch);
        }
        if (got <= 0)
            break;
        // The insert may allocate, so it stays outside the block that holds the probe.
        events.insert(events.end(), batch, batch + got);
        // A short batch means the queue is drained: 600 events come as 256, 256 and 88. After
        // exactly 512, a third read returns 0 and ends the loop.
        if (got < kEventBatch)
            break;
    }
    return events;
}

SInstanceInfo CPluginInstance::Info() const
{
    SInstanceInfo info{};
    if (Api().instanceInfo(m_instance, &info) != RTK_OK)
        info = SInstanceInfo{};
    return info;
}

int CPluginInstance::Latency() const
{
    int32_t samples = 0;
    return Api().latency(m_instance, &samples) == RTK_OK ? samples : 0;
}

bool CPluginInstance::SetSampleRate(double rate)
{
    return Api().setSampleRate(m_instance, rate) == RTK_OK;
}

std::vector<uint16_t> CPluginInstance::PageTable()
{
    const void* data = nullptr;
    uint32_t bytes = 0;
    if (Api().getResource(m_instance, kPageTableId, &data, &bytes) != RTK_OK || !data)
        return {};
    // Whole 16-bit entries only, so 7 bytes give 3 entries. The copy belongs to the caller and
    // keeps the byte order as it was.
    std::vector<uint16_t> table(bytes / 2);
    std::memcpy(table.data(), data, table.size() * 2);
    return table;
}

// There is no count to ask for: the index goes up until the plug-in refuses one. An output without
// a name gets an empty one.
std::vector<CPluginInstance::SAuxOutput> CPluginInstance::AuxOutputs() const
{
    std::vector<SAuxOutput> outputs;
    for (int32_t i = 0;; ++i)
    {
        int32_t stem = 0;
        int32_t first = 0;
        const char* name = nullptr;
        if (Api().auxOutput(m_instance, i, &stem, &first, &name) != RTK_OK)
            break;
        outputs.push_back({stem, first, name ? name : ""});
    }
    return outputs;
}

} // namespace VandrelHost
