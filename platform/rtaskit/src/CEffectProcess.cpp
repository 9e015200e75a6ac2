/*
 * Supplies the default behaviour of an effect process: initialisation, and saving, restoring and
 * comparing its control values as one chunk. Initialize opens the window in which CreateControls
 * may add controls, and the chunk calls then walk the resulting table by number, from 1. Controls
 * on the exclusion list are skipped in writing, restoring and comparing alike.
 */
#include "rtaskit/CEffectProcess.h"

#include "rtaskit/CPluginControl.h"

#include <cstring>

namespace RTASKit
{

namespace
{

// The control-settings chunk: a u32 count, then {u32 id, i32 L} per control.
constexpr uint32_t kCountBytes = 4;
constexpr uint32_t kEntryBytes = 8;

// Copies the bytes instead of casting the pointer, since an entry need not be aligned for a
// uint32_t. Values are in the machine's own byte order.
uint32_t ReadU32(const uint8_t* bytes)
{
    uint32_t value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

void WriteU32(uint8_t* bytes, uint32_t value)
{
    std::memcpy(bytes, &value, sizeof value);
}

// The entry count when the chunk holds exactly that many entries, else -1.
int64_t ControlsChunkEntries(const SChunkHeader& chunk)
{
    const uint32_t size = chunk.GetSize();
    // Checked before the count is read, so a chunk too short to hold a count is not read at all.
    if (size < RTK_CHUNK_HEADER_SIZE + kCountBytes)
        return -1;
    const uint64_t count = ReadU32(chunk.Data());
    // Worked out in 64 bits so that a huge count can't wrap round to a matching size. With three
    // entries the size must be the header plus 4 + 3 * 8 = 28 bytes.
    if (uint64_t(RTK_CHUNK_HEADER_SIZE) + kCountBytes + count * kEntryBytes != size)
        return -1;
    return int64_t(count);
}

} // namespace

CEffectProcess::CEffectProcess() = default;

int32_t CEffectProcess::Initialize()
{
    // The order matters: AddControl refuses controls outside the window between these two calls,
    // and EndInitialization sizes the per-control arrays from the finished table.
    BeginInitialization();
    CreateControls();
    EndInitialization();
    return RTK_OK;
}

void CEffectProcess::CreateControls()
{
}

int32_t CEffectProcess::GetViewRect(SRect16* rect)
{
    if (rect)
        *rect = SRect16{0, 0, 0, 0};
    return RTK_ERR_NO_VIEW;
}

void CEffectProcess::SetViewPort(Port port)
{
    m_port = port;
}

void CEffectProcess::SetSampleRate(double rate)
{
    StoreSampleRate(rate);
}

int32_t CEffectProcess::ReservedQuery()
{
    return 0;
}

uint32_t CEffectProcess::ControlsChunkSize() const
{
    uint32_t entries = 0;
    for (int32_t n = 1; n <= GetNumControls(); ++n)
        if (!IsExcludedFromControlsChunk(GetControl(n)->GetID()))
            ++entries;
    return RTK_CHUNK_HEADER_SIZE + kCountBytes + entries * kEntryBytes;
}

int32_t CEffectProcess::GetChunkSize(FourCC id, uint32_t* size)
{
    if (!size)
        return RTK_ERR_ARG;
    if (id != kControlsChunkId)
        return RTK_ERR_UNKNOWN_CHUNK;
    *size = ControlsChunkSize();
    return RTK_OK;
}

int32_t CEffectProcess::GetChunk(FourCC id, SChunkHeader* chunk)
{
    if (!chunk)
        return RTK_ERR_ARG;
    if (id != kControlsChunkId)
        return RTK_ERR_UNKNOWN_CHUNK;
    const uint32_t size = ControlsChunkSize();
    const uint32_t capacity = chunk->GetSize();
    // The size field is the capacity on entry and the needed size on return. If the data doesn't
    // fit, the call still returns RTK_OK, and the caller can tell by the size being larger than it
    // offered.
    chunk->SetSize(size);
    if (size > capacity)
        return RTK_OK;
    uint8_t* out = chunk->Data() + kCountBytes;
    uint32_t entries = 0;
    for (int32_t n = 1; n <= GetNumControls(); ++n) {
        const CPluginControl* control = GetControl(n);
        if (IsExcludedFromControlsChunk(control->GetID()))
            continue;
        WriteU32(out, control->GetID());
        WriteU32(out + 4, uint32_t(control->GetValue()));
        out += kEntryBytes;
        ++entries;
    }
    // Agrees with the size set above only while no control is added or excluded between the two
    // walks over the table.
    WriteU32(chunk->Data(), entries);
    return RTK_OK;
}

int32_t CEffectProcess::SetChunk(FourCC id, const SChunkHeader* chunk)
{
    if (!chunk)
        return RTK_ERR_ARG;
    // An unknown chunk is ignored without an error, whereas GetChunk reports one.
    if (id != kControlsChunkId)
        return RTK_OK;
    const int64_t entries = ControlsChunkEntries(*chunk);
    if (entries < 0)
        return RTK_ERR_BAD_CHUNK;
    // Restored values take the host's own path: the plug-in hears them, the
    // host is not told what it just sent.
    CHostEntryScope fromHost(*this);
    const uint8_t* in = chunk->Data() + kCountBytes;
    for (int64_t i = 0; i < entries; ++i, in += kEntryBytes) {
        const FourCC controlId = ReadU32(in);
        if (IsExcludedFromControlsChunk(controlId))
            continue;
        // Matched by id, not by position, so a chunk still restores after the controls are
        // reordered. An id with no control is passed over.
        for (int32_t n = 1; n <= GetNumControls(); ++n) {
            if (GetControl(n)->GetID() == controlId) {
                SetControlValue(n, int32_t(ReadU32(in + 4)));
                break;
            }
        }
    }
    return RTK_OK;
}

int32_t CEffectProcess::CompareChunk(const SChunkHeader* chunk, bool* equal)
{
    if (!chunk || !equal)
        return RTK_ERR_ARG;
    *equal = true;
    if (chunk->GetID() != kControlsChunkId)
        return RTK_OK;
    const int64_t entries = ControlsChunkEntries(*chunk);
    if (entries < 0) {
        *equal = false;
        return RTK_OK;
    }
    const uint8_t* in = chunk->Data() + kCountBytes;
    // Only listed entries are compared: a control the chunk doesn't mention leaves the result
    // equal, as does an entry with no control.
    for (int64_t i = 0; i < entries && *equal; ++i, in += kEntryBytes) {
        const FourCC controlId = ReadU32(in);
        if (IsExcludedFromControlsChunk(controlId))
            continue;
        for (int32_t n = 1; n <= GetNumControls(); ++n) {
            const CPluginControl* control = GetControl(n);
            if (control->GetID() == controlId) {
                *equal = control->GetValue() == int32_t(ReadU32(in + 4));
                break;
            }
        }
    }
    return RTK_OK;
}

int32_t CEffectProcess::GetLatency(int32_t* samples)
{
    if (samples)
        *samples = 0;
    return RTK_OK;
}

int32_t CEffectProcess::SetControlValue(int32_t number, int32_t L)
{
    CPluginControl* control = GetControl(number);
    if (!control)
        return RTK_ERR_ARG;
    StoreControlValue(*control, L);
    if (!InHostEntry())
        QueueEvent(RTK_EV_SET, 0, number, L);
    return RTK_OK;
}

CPlugInView* CEffectProcess::CreateCustomView()
{
    return nullptr;
}

int32_t CEffectProcess::GetResource(FourCC, const void** data, uint32_t* bytes)
{
    if (data)
        *data = nullptr;
    if (bytes)
        *bytes = 0;
    return RTK_ERR_NO_RESOURCE;
}

} // namespace RTASKit
