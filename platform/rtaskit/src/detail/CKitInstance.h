#pragma once

#include "detail/CRenderClock.h"
#include "rtaskit/KitStructs.h"

#include <atomic>
#include <memory>
#include <vector>

namespace RTASKit::detail
{

// One instance behind the C interface: the process with its render and MIDI
// sides, and the fixed pointer arrays render hands on. Every check of the
// interface's arguments is made here, before the process is reached.
class CKitInstance
{
public:
    // Null when the factory gives nothing, the process is no render process,
    // or its initialisation refuses.
    static std::unique_ptr<CKitInstance> Create(const CEffectTypeRTAS& type, const RTKInstanceConfig& config);
    ~CKitInstance();
    CKitInstance(const CKitInstance&) = delete;
    CKitInstance& operator=(const CKitInstance&) = delete;

    int32_t Info(RTKInstanceInfo* info) const;
    int32_t AuxOutput(int32_t i, int32_t* stem, int32_t* firstChannel, const char** name) const;
    int32_t SetSampleRate(double rate);
    int32_t Latency(int32_t* samples);

    int32_t ControlCount() const;
    int32_t ControlInfo(int32_t n, RTKControlInfo* info) const;
    int32_t ControlName(int32_t n, int32_t len, char* buf) const;
    int32_t ControlValueText(int32_t n, int32_t L, int32_t len, char* buf) const;
    int32_t ControlValueFromText(int32_t n, const char* text, int32_t* L) const;
    int32_t GetControlValue(int32_t n, int32_t* L) const;
    int32_t SetControlValue(int32_t n, int32_t L);
    int32_t ReadControlEvents(RTKControlEvent* events, int32_t max);

    int32_t ChunkIds(RTKFourCC* ids, int32_t max) const;
    const char* ChunkName(RTKFourCC id) const;
    int32_t ChunkSize(RTKFourCC id, uint32_t* size);
    int32_t GetChunk(RTKFourCC id, uint8_t* buf, uint32_t capacity);
    int32_t SetChunk(const uint8_t* buf, uint32_t size);
    int32_t CompareChunk(const uint8_t* buf, uint32_t size, int32_t* equal);
    int32_t GetResource(RTKFourCC type, const void** data, uint32_t* bytes);

    int32_t SetTransport(const RTKTransport* transport);
    int32_t QueueMIDI(const RTKMIDIPacket* packets, int32_t count);
    int32_t ReadMIDIOut(RTKMIDIPacket* packets, int32_t max);
    int32_t Render(const float* const* in, int32_t nIn, float* const* out, int32_t nOut, int32_t n);

    int32_t ViewRect(RTKRect16* rect);
    int32_t ViewCreate();
    int32_t ViewSetPort(uintptr_t port);
    int32_t ViewSize(RTKRect16* rect) const;
    void ViewDestroy();
    const char* LastError() const;

private:
    explicit CKitInstance(CEffectProcess* process);

    CPluginControl* Control(int32_t n) const;
    // Checks a chunk from the host and copies it with one NUL after its end.
    const SChunkHeader* AcceptChunk(const uint8_t* buf, uint32_t size);

    std::unique_ptr<CEffectProcess> m_process;
    CEffectProcessRTAS* m_render = nullptr;
    CEffectProcessMIDI* m_midi = nullptr;
    float* m_inputs[RTK_MAX_CHANNELS] = {};
    float* m_outputs[RTK_MAX_CHANNELS] = {};
    std::vector<uint8_t> m_chunkCopy;
    CRenderClock m_clock;
    // Time inside the render hook over all blocks, in the clock's units.
    std::atomic<uint64_t> m_renderTime{0};
};

} // namespace RTASKit::detail
