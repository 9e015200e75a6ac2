/*
 * Turns a host's plain calls into calls on one plug-in process. Creation checks the configuration,
 * lets the type's factory build the process, attaches the configuration and initialises it; only
 * then does an instance exist. Queries clear or fill the caller's results and report failures as
 * codes. Chunks from the host are checked and copied before the process sees them. Rendering
 * validates the buffers, opens a block, runs the audio hook under a guard that closes the block
 * again, and adds up the time spent.
 */
#include "detail/CKitInstance.h"

#include "rtaskit/CEffectProcessMIDI.h"
#include "rtaskit/CEffectProcessRTAS.h"
#include "rtaskit/CEffectTypeRTAS.h"
#include "rtaskit/CPlugInView.h"
#include "rtaskit/CPluginControl.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>

namespace RTASKit::detail
{

namespace
{

// The largest block RTKABI.h promises; creation refuses more before anything is sized.
constexpr int32_t kLargestBlock = 65536;
constexpr double kHighestRate = 10.0e6;
constexpr const char* kControlsChunkName = "Control Settings";

bool IsValidRate(double rate)
{
    // The finiteness test turns away NaN and infinity before the range is looked at.
    return std::isfinite(rate) && rate > 0.0 && rate <= kHighestRate;
}

bool IsValidConfig(const RTKInstanceConfig& config)
{
    // Host channel counts may be -1 as well as 0 to RTK_MAX_CHANNELS; the side-chain fields start
    // at 0.
    return IsValidRate(config.sampleRate) && config.maxBlockSize >= 1 && config.maxBlockSize <= kLargestBlock &&
           config.hostInputs >= -1 && config.hostInputs <= RTK_MAX_CHANNELS && config.hostOutputs >= -1 &&
           config.hostOutputs <= RTK_MAX_CHANNELS && config.sideChain >= 0 && config.sideChain <= 2 &&
           config.sideChainIndex >= 0 && config.sideChainIndex <= RTK_MAX_CHANNELS;
}

uint32_t NextHostReference()
{
    static std::atomic<uint32_t> next{0x10000};
    uint32_t reference;
    // The counter may wrap after 32 bits. Zero is skipped because a configuration uses it to say
    // that no reference was given, and Create would then replace it.
    while ((reference = next.fetch_add(1, std::memory_order_relaxed)) == 0) {
    }
    return reference;
}

int32_t ToResult(ETextResult result)
{
    switch (result) {
    case ETextResult::kParsed: return RTK_OK;
    case ETextResult::kOutOfRange: return RTK_ERR_RANGE;
    // Whatever is neither parsed nor out of range counts as a bad argument.
    default: return RTK_ERR_ARG;
    }
}

} // namespace

// Takes ownership of the process. The render and MIDI pointers are views of the same object and
// stay null when it lacks that side; Create insists on the render side, while MIDI is optional.
CKitInstance::CKitInstance(CEffectProcess* process)
    : m_process(process), m_render(dynamic_cast<CEffectProcessRTAS*>(process)),
      m_midi(dynamic_cast<CEffectProcessMIDI*>(process))
{
}

CKitInstance::~CKitInstance() = default;

std::unique_ptr<CKitInstance> CKitInstance::Create(const CEffectTypeRTAS& type, const RTKInstanceConfig& given)
{
    // A larger size is accepted, so a caller built with a longer struct still works; the copy
    // below takes only the fields known here, and its size is set to match.
    if (given.size < sizeof(RTKInstanceConfig) || !IsValidConfig(given) || !type.GetProcessFactory())
        return nullptr;
    RTKInstanceConfig config = given;
    config.size = sizeof(RTKInstanceConfig);
    if (config.hostReference == 0)
        config.hostReference = NextHostReference();

    // The instance owns the process from this point, so each early return below also destroys it.
    std::unique_ptr<CKitInstance> instance(new CKitInstance(type.GetProcessFactory()()));
    if (!instance->m_process || !instance->m_render)
        return nullptr;
    // Comes before Initialize, so that the process already has its configuration and type while it
    // initialises.
    instance->m_process->Attach(config, &type);
    if (instance->m_process->Initialize() != RTK_OK)
        return nullptr;
    return instance;
}

int32_t CKitInstance::Info(RTKInstanceInfo* info) const
{
    if (!info)
        return RTK_ERR_ARG;
    *info = RTKInstanceInfo{};
    const CEffectProcessRTAS& process = *m_render;
    info->hostInputs = process.GetNumInputs();
    info->hostOutputs = process.GetNumOutputs();
    // Render demands at least these two buffer counts, so a host can size its pointer arrays from
    // them.
    info->inputBuffers = process.RequiredInputBuffers();
    info->outputBuffers = process.RequiredOutputBuffers();
    process.GetSideChainInput(&info->sideChainIndex, nullptr);
    info->auxChannels = process.GetNumAuxChannels();
    info->maxBlockSize = process.GetConfiguration().maxBlockSize;
    info->sampleRate = process.GetExactSampleRate();
    // Without a MIDI side both fields keep the 0 from the reset above.
    if (m_midi) {
        info->midiIn = m_midi->m_midi.HasInputNode() ? 1 : 0;
        info->midiOut = m_midi->m_midi.HasOutputNode() ? 1 : 0;
    }
    info->droppedEvents = process.GetDroppedEventCount();
    info->stateChanges = process.GetStateChangeCount();
    info->renderedBlocks = process.GetRenderedBlockCount();
    info->silencedBlocks = process.GetSilencedBlockCount();
    // The total is kept in clock units and converted only here, so render does no conversion.
    info->renderNanoseconds = m_clock.ToNanoseconds(m_renderTime.load(std::memory_order_relaxed));
    return RTK_OK;
}

int32_t CKitInstance::AuxOutput(int32_t i, int32_t* stem, int32_t* firstChannel, const char** name) const
{
    const auto& stems = m_render->GetAuxOutputStems();
    if (i < 0 || size_t(i) >= stems.size())
        return RTK_ERR_ARG;
    const CAOSInfo& info = stems[size_t(i)];
    // Each result pointer is optional; a null one is skipped.
    if (stem)
        *stem = info.stem;
    if (firstChannel)
        *firstChannel = info.firstChannel;
    if (name)
        *name = info.name;
    return RTK_OK;
}

int32_t CKitInstance::SetSampleRate(double rate)
{
    if (!IsValidRate(rate))
        return RTK_ERR_ARG;
    m_process->SetSampleRate(rate);
    return RTK_OK;
}

int32_t CKitInstance::Latency(int32_t* samples)
{
    if (!samples)
        return RTK_ERR_ARG;
    *samples = 0;
    return m_process->GetLatency(samples);
}

// The control methods take a null from here to mean a bad control number and answer RTK_ERR_ARG.
CPluginControl* CKitInstance::Control(int32_t n) const
{
    return m_process->GetControl(n);
}

int32_t CKitInstance::ControlCount() const
{
    return m_process->GetNumControls();
}

int32_t CKitInstance::ControlInfo(int32_t n, RTKControlInfo* info) const
{
    const CPluginControl* control = Control(n);
    if (!control || !info)
        return RTK_ERR_ARG;
    *info = RTKControlInfo{};
    info->number = n;
    info->id = control->GetID();
    info->steps = control->GetNumSteps();
    info->continuous = control->IsContinuous() ? 1 : 0;
    info->automatable = control->IsAutomatable() ? 1 : 0;
    // Exclusion is looked up by the control's id, while the master bypass below is compared by its
    // number.
    info->inControlsChunk = m_process->IsExcludedFromControlsChunk(info->id) ? 0 : 1;
    info->masterBypass = m_process->GetMasterBypassControl() == n ? 1 : 0;
    return RTK_OK;
}

int32_t CKitInstance::ControlName(int32_t n, int32_t len, char* buf) const
{
    const CPluginControl* control = Control(n);
    if (!control || !buf || len < 0)
        return RTK_ERR_ARG;
    buf[0] = '\0';
    control->GetNameOfLength(len, buf);
    // The terminator goes at index len, so the buffer must hold len + 1 bytes: a len of 8 needs 9.
    // It also ends the text if the control filled all len characters.
    buf[len] = '\0';
    return RTK_OK;
}

int32_t CKitInstance::ControlValueText(int32_t n, int32_t L, int32_t len, char* buf) const
{
    const CPluginControl* control = Control(n);
    if (!control || !buf || len < 0)
        return RTK_ERR_ARG;
    buf[0] = '\0';
    control->GetValueText(len, L, buf);
    // Same rule as for names: buf must have room for len + 1 bytes.
    buf[len] = '\0';
    return RTK_OK;
}

int32_t CKitInstance::ControlValueFromText(int32_t n, const char* text, int32_t* L) const
{
    const CPluginControl* control = Control(n);
    if (!control || !L)
        return RTK_ERR_ARG;
    return ToResult(control->HostValueFromText(text, L));
}

int32_t CKitInstance::GetControlValue(int32_t n, int32_t* L) const
{
    const CPluginControl* control = Control(n);
    if (!control || !L)
        return RTK_ERR_ARG;
    *L = control->GetControlValueAsHost();
    return RTK_OK;
}

int32_t CKitInstance::SetControlValue(int32_t n, int32_t L)
{
    if (!Control(n))
        return RTK_ERR_ARG;
    // Named so that it lives until the return; an unnamed temporary would end before the value is
    // set.
    CProcess::CHostEntryScope fromHost(*m_process);
    return m_process->SetControlValue(n, L);
}

int32_t CKitInstance::ReadControlEvents(RTKControlEvent* events, int32_t max)
{
    return m_process->ReadControlEvents(events, max);
}

int32_t CKitInstance::ChunkIds(RTKFourCC* ids, int32_t max) const
{
    const auto& chunks = m_process->GetChunkList();
    // One more than the process's own list, because the controls chunk is not taken from that list
    // but always reported first.
    const int32_t total = int32_t(chunks.size()) + 1;
    // Null ids asks for the total, whatever max is. With ids given, the result is the number
    // written: two listed chunks and a max of 2 give the controls chunk and the first listed one.
    if (!ids)
        return total;
    if (max < 0)
        return RTK_ERR_ARG;
    int32_t count = 0;
    if (count < max)
        ids[count++] = kControlsChunkId;
    for (size_t i = 0; i < chunks.size() && count < max; ++i)
        ids[count++] = chunks[i].id;
    return count;
}

const char* CKitInstance::ChunkName(RTKFourCC id) const
{
    if (id == kControlsChunkId)
        return kControlsChunkName;
    for (const auto& chunk : m_process->GetChunkList())
        if (chunk.id == id)
            return chunk.name.c_str();
    return nullptr;
}

int32_t CKitInstance::ChunkSize(RTKFourCC id, uint32_t* size)
{
    if (!size)
        return RTK_ERR_ARG;
    *size = 0;
    return m_process->GetChunkSize(id, size);
}

int32_t CKitInstance::GetChunk(RTKFourCC id, uint8_t* buf, uint32_t capacity)
{
    if (!buf || id == 0)
        return RTK_ERR_ARG;
    // The header is written into the buffer before the process is asked, so it has to fit.
    if (capacity < RTK_CHUNK_HEADER_SIZE)
        return RTK_ERR_CHUNK_OVERFLOW;
    auto* chunk = reinterpret_cast<SChunkHeader*>(buf);
    std::memset(buf + 4, 0, RTK_CHUNK_HEADER_SIZE - 4);
    chunk->SetID(id);
    // On the way in the size field tells the process how much room it has; on the way out it is
    // read as the chunk's real size.
    chunk->SetSize(capacity);
    const int32_t result = m_process->GetChunk(id, chunk);
    if (result != RTK_OK)
        return result;
    const uint32_t size = chunk->GetSize();
    // The process may have changed the size field, so it is held against the capacity and then the
    // header size before the chunk is reported as good.
    if (size > capacity)
        return RTK_ERR_CHUNK_OVERFLOW;
    if (size < RTK_CHUNK_HEADER_SIZE)
        return RTK_ERR_BAD_CHUNK;
    return RTK_OK;
}

const SChunkHeader* CKitInstance::AcceptChunk(const uint8_t* buf, uint32_t size)
{
    if (!buf || size < RTK_CHUNK_HEADER_SIZE || size > RTK_CHUNK_MAX_SIZE)
        return nullptr;
    const auto* given = reinterpret_cast<const SChunkHeader*>(buf);
    // The size inside the header must equal the size passed alongside; otherwise code trusting the
    // header could read past the data or miss its end.
    if (given->GetSize() != size || given->GetID() == 0)
        return nullptr;
    m_chunkCopy.assign(buf, buf + size);
    // The extra byte ends text at the end of the chunk. The header's size does not count it. The
    // returned pointer refers to m_chunkCopy and holds only until the next chunk is accepted.
    m_chunkCopy.push_back(0);
    return reinterpret_cast<const SChunkHeader*>(m_chunkCopy.data());
}

int32_t CKitInstance::SetChunk(const uint8_t* buf, uint32_t size)
{
    // Cleared before the checks, so a chunk refused here does not leave the message of an earlier
    // call behind.
    m_process->m_lastError.clear();
    const SChunkHeader* chunk = AcceptChunk(buf, size);
    if (!chunk)
        return RTK_ERR_BAD_CHUNK;
    return m_process->SetChunk(chunk->GetID(), chunk);
}

const char* CKitInstance::LastError() const
{
    return m_process->m_lastError.c_str();
}

int32_t CKitInstance::CompareChunk(const uint8_t* buf, uint32_t size, int32_t* equal)
{
    if (!equal)
        return RTK_ERR_ARG;
    *equal = 0;
    const SChunkHeader* chunk = AcceptChunk(buf, size);
    if (!chunk)
        return RTK_ERR_BAD_CHUNK;
    bool same = false;
    const int32_t result = m_process->CompareChunk(chunk, &same);
    *equal = same ? 1 : 0;
    return result;
}

int32_t CKitInstance::GetResource(RTKFourCC type, const void** data, uint32_t* bytes)
{
    if (!data || !bytes)
        return RTK_ERR_ARG;
    *data = nullptr;
    *bytes = 0;
    return m_process->GetResource(type, data, bytes);
}

int32_t CKitInstance::SetTransport(const RTKTransport* transport)
{
    // A process without a MIDI side is an error here, whatever the argument.
    if (!m_midi)
        return RTK_ERR_NO_MIDI;
    if (!transport)
        return RTK_ERR_ARG;
    m_midi->m_midi.SetTransport(*transport);
    return RTK_OK;
}

int32_t CKitInstance::QueueMIDI(const RTKMIDIPacket* packets, int32_t count)
{
    if (!m_midi)
        return RTK_ERR_NO_MIDI;
    if ((!packets && count != 0) || count < 0)
        return RTK_ERR_ARG;
    // A MIDI process without an input node is no error: it takes none of the packets and says so
    // with 0.
    if (!m_midi->m_midi.HasInputNode())
        return 0;
    return m_midi->m_midi.QueueInput(packets, count);
}

int32_t CKitInstance::ReadMIDIOut(RTKMIDIPacket* packets, int32_t max)
{
    if (!m_midi)
        return RTK_ERR_NO_MIDI;
    if ((!packets && max != 0) || max < 0)
        return RTK_ERR_ARG;
    return m_midi->m_midi.ReadOutput(packets, max);
}

int32_t CKitInstance::Render(const float* const* in, int32_t nIn, float* const* out, int32_t nOut, int32_t n)
{
    CEffectProcessRTAS& process = *m_render;
    // Everything up to the filled pointer arrays only checks or prepares. A refusal there opens no
    // block and moves no counter.
    if (n < 1 || n > process.GetConfiguration().maxBlockSize)
        return RTK_ERR_BLOCK;
    const int32_t inputs = process.RequiredInputBuffers();
    const int32_t outputs = process.RequiredOutputBuffers();
    // More buffers than required are welcome, fewer are not. The required counts must also fit the
    // fixed pointer arrays.
    if (nIn < inputs || nOut < outputs || inputs > RTK_MAX_CHANNELS || outputs > RTK_MAX_CHANNELS)
        return RTK_ERR_BUFFERS;
    if ((nIn > 0 && !in) || (nOut > 0 && !out))
        return RTK_ERR_BUFFERS;
    // Buffers beyond the arrays' size are ignored rather than refused.
    nIn = std::min(nIn, int32_t(RTK_MAX_CHANNELS));
    nOut = std::min(nOut, int32_t(RTK_MAX_CHANNELS));
    for (int32_t i = 0; i < nIn; ++i) {
        // Extra buffers are checked too, not only the required ones, since the process is told the
        // full count in m_callInputs.
        if (!in[i])
            return RTK_ERR_BUFFERS;
        // The render hook's signature is not const; plug-ins only read inputs.
        m_inputs[i] = const_cast<float*>(in[i]);
    }
    for (int32_t i = 0; i < nOut; ++i) {
        if (!out[i])
            return RTK_ERR_BUFFERS;
        m_outputs[i] = out[i];
    }

    // Closes the block even when the plug-in throws out of its render hook.
    struct SBlock
    {
        CEffectProcessRTAS& process;
        CEffectProcessMIDI* midi;
        int32_t n;
        ~SBlock()
        {
            // A default id names no thread, so none counts as the render thread between blocks.
            static_cast<CProcess&>(process).m_renderThread.store(std::thread::id(), std::memory_order_relaxed);
            process.m_inRender = false;
            if (midi)
                midi->m_midi.EndBlock();
            // Moves the block position on by the frames of this block: 512 and then 256 frames
            // advance it by 768.
            static_cast<CProcess&>(process).m_blockStart.fetch_add(n, std::memory_order_relaxed);
            static_cast<CProcess&>(process).m_renderedBlocks.fetch_add(1, std::memory_order_relaxed);
        }
    };
    // Runs before the guard exists, so EndBlock is reached only for a block that was begun.
    if (m_midi)
        m_midi->m_midi.BeginBlock();
    static_cast<CProcess&>(process).m_renderThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    // Must be set up before the hook runs; on a normal return and on an exception alike, its
    // destructor undoes the render state and counts the block.
    SBlock block{process, m_midi, n};
    process.m_callInputs = nIn;
    process.m_callOutputs = nOut;
    process.m_inRender = true;
    const uint64_t start = m_clock.Now();
    process.RenderAudio(m_inputs, m_outputs, n);
    // Skipped when the hook throws: that block is still counted, but its time is not added.
    m_renderTime.fetch_add(m_clock.Now() - start, std::memory_order_relaxed);
    return RTK_OK;
}

int32_t CKitInstance::ViewRect(RTKRect16* rect)
{
    if (!rect)
        return RTK_ERR_ARG;
    SRect16 area{0, 0, 0, 0};
    const int32_t result = m_process->GetViewRect(&area);
    *rect = RTKRect16{area.top, area.left, area.bottom, area.right};
    return result;
}

int32_t CKitInstance::ViewCreate()
{
    // Calling it again keeps the existing view instead of building a second one.
    if (m_process->m_view)
        return RTK_OK;
    // The process holds the new view. A null from the hook leaves it without one, which the next
    // line reports.
    m_process->m_view.reset(m_process->CreateCustomView());
    return m_process->m_view ? RTK_OK : RTK_ERR_NO_VIEW;
}

int32_t CKitInstance::ViewSetPort(uintptr_t port)
{
    m_process->SetViewPort(port);
    return RTK_OK;
}

int32_t CKitInstance::ViewSize(RTKRect16* rect) const
{
    if (!rect)
        return RTK_ERR_ARG;
    *rect = RTKRect16{0, 0, 0, 0};
    const CPlugInView* view = m_process->GetView();
    if (!view)
        return RTK_ERR_NO_VIEW;
    const SRect16& size = view->GetSize();
    *rect = RTKRect16{size.top, size.left, size.bottom, size.right};
    return RTK_OK;
}

void CKitInstance::ViewDestroy()
{
    // Does nothing when there is no view. A later ViewCreate builds a new one.
    m_process->m_view.reset();
}

} // namespace RTASKit::detail
