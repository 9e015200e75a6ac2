// A VST 2 plug-in for the host's tests: it logs every call, answers as the
// tests set it up and calls its host on request.

#include "TestFxControl.h"
#include "pluginhost/vst2/abi/VSTInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

using namespace Morvo::Audio::VSTHost::Abi;

namespace
{

// The setters clamp their counts to these limits, which keeps indices into the fixed arrays of
// State in range.
constexpr int kMaxParams = 64;
constexpr int kMaxChannels = 16;
constexpr int kMaxPrograms = 32;
// Further MIDI events in one effProcessEvents call are not echoed.
constexpr int kMaxEchoed = 256;
// The log is reserved up front, so that logging from processReplacing does
// not allocate on the host's audio thread; calls past it are dropped.
constexpr size_t kLogCapacity = 16384;
constexpr int kShellIds[3] = {0x53683031, 0x53683032, 0x53683033};
constexpr const char* kShellNames[3] = {"Shell One", "Shell Two", "Shell Three"};

struct Param
{
    // Indexed by the `which` of testfx_set_param_text: 0 name, 1 label, 2 display.
    std::string texts[3];
    float value = 0.0f;
};

// Everything the plug-in knows, shared by all effects of this module and by the testfx_ functions.
// Access is guarded by g_lock. The settings are copied into an AEffect at entry, while the
// dispatcher reads them here at each call.
struct State
{
    int inputs = 2;
    int outputs = 2;
    int flags = effFlagsCanReplacing;
    int latency = 0;
    int uniqueId = 0x54467832;
    int category = kPlugCategEffect;
    std::string effectName = "TestFx";
    std::string vendor = "Morvo Tests";
    std::string product = "TestFx Product";
    int paramCount = 2;
    Param params[kMaxParams];
    int programs = 0;
    // Stays below kMaxPrograms, since effSetProgram accepts only values below `programs`.
    int program = 0;
    char programNames[kMaxPrograms][32] = {};
    std::vector<char> chunk;
    std::vector<char> setChunk;
    // Searched to the end, so a later entry for the same text overrides an earlier one.
    std::vector<std::pair<std::string, int>> canDo;
    // 0 none, 1 three plug-ins, 2 without end, 3 the first ID again after two.
    int shell = 0;
    // Position in the shell's list; it goes back to 0 at each entry call and in testfx_set_shell.
    int shellNext = 0;
    int entryCurrentId = 0;
    ERect rect = {0, 0, 0, 0};
    bool rectValid = false;
    int speakerAnswer = 1;
    int bypassAnswer = 1;
    int editOpenAnswer = 1;
    TestFxEditHook editHook = nullptr;
    int tail = 0;
    float gains[kMaxChannels] = {};
    // Channel counts to switch to at the end of the next block; -1 means that no change is
    // pending.
    int changedInputs = -1;
    int changedOutputs = -1;
    std::vector<TestFxCall> log;
    // Events of the last effProcessEvents, echoed by the next block.
    VstMidiEvent echoed[kMaxEchoed] = {};
    int echoedCount = 0;
    audioMasterCallback host = nullptr;
    // The effect made by the latest entry call, or null once it is closed. CallHost speaks for
    // this one.
    AEffect* effect = nullptr;
};

// Recursive because Dispatch keeps it locked while it runs the edit hook, and the hook may call
// testfx_ functions that lock it again on the same thread.
std::recursive_mutex g_lock;
State g_state;

// Apart from start-up, the caller must hold g_lock. The open effect and its host callback survive
// the reset, so a plug-in that is still loaded can be closed properly and can still reach its
// host.
void ResetState()
{
    State& s = g_state;
    AEffect* effect = s.effect;
    audioMasterCallback host = s.host;
    s = State();
    // Has to follow the assignment, which replaces the log together with its reserved storage.
    s.log.reserve(kLogCapacity);
    s.effect = effect;
    s.host = host;
    for (int i = 0; i < kMaxParams; ++i)
        s.params[i].texts[0] = "Param " + std::to_string(i);
    // State() leaves the gains at 0, which would silence every output.
    std::fill(std::begin(s.gains), std::end(s.gains), 1.0f);
    // Its editor needs no native parent window.
    s.canDo.emplace_back("morvoOpaqueParentWindow", 1);
    for (int i = 0; i < kMaxPrograms; ++i)
        std::snprintf(s.programNames[i], sizeof s.programNames[i], "Program %d", i);
}

// Applies the defaults when the module is loaded, before a test calls testfx_reset. It must be
// defined after g_state, since globals in one source file are constructed in order of definition.
struct Initialiser
{
    Initialiser() { ResetState(); }
} g_initialiser;

// The caller must hold g_lock. Staying below the reserved capacity means that push_back never has
// to grow the vector.
void Append(const TestFxCall& call)
{
    if (g_state.log.size() < kLogCapacity)
        g_state.log.push_back(call);
}

// For callers that do not hold the lock yet.
void Log(const TestFxCall& call)
{
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    Append(call);
}

// The pointer is stored as a plain number for comparison; what it pointed to may be gone when a
// test reads the log.
TestFxCall MakeCall(int kind, int opcode, int index, intptr_t value, void* ptr, float opt)
{
    TestFxCall call{};
    call.kind = kind;
    call.opcode = opcode;
    call.index = index;
    call.value = value;
    call.ptr = reinterpret_cast<intptr_t>(ptr);
    call.opt = opt;
    return call;
}

// Up to 256 bytes, terminated only when the text is shorter.
void WriteText(void* ptr, const std::string& text, size_t limit)
{
    if (!ptr)
        return;
    const size_t n = std::min(text.size(), limit);
    std::memcpy(ptr, text.data(), n);
    // With a limit of 256, "dB" gets its zero at position 2, while a text of 256 bytes or more
    // fills the buffer and gets none. This lets tests check that the host copes with unterminated
    // texts.
    if (n < limit)
        static_cast<char*>(ptr)[n] = 0;
}

// Answers one opcode from the settings and logs it. Opcodes that carry texts or structures also
// copy the interesting parts into the log entry, because the host's memory need not outlive the
// call. The lock is held throughout, including during the edit hook.
intptr_t Dispatch(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    TestFxCall call = MakeCall(kTestFxDispatcher, opcode, index, value, ptr, opt);
    std::unique_lock<std::recursive_mutex> lock(g_lock);
    State& s = g_state;
    intptr_t answer = 0;
    switch (opcode)
    {
    case effClose:
        // When a newer effect has been made in the meantime, closing an older one must not
        // disconnect the newer one.
        if (s.effect == effect)
        {
            s.effect = nullptr;
            s.host = nullptr;
        }
        Append(call);
        delete effect;
        // Returns at once because the effect is gone and the call is already logged.
        return 1;
    case effSetProgram:
        // An out-of-range program leaves the current one selected.
        if (value >= 0 && value < s.programs)
            s.program = static_cast<int>(value);
        break;
    case effGetProgram:
        answer = s.program;
        break;
    case effSetProgramName:
        if (ptr)
        {
            // The log keeps at most 63 characters of the name, the program itself 31.
            std::snprintf(call.text, sizeof call.text, "%s", static_cast<const char*>(ptr));
            std::snprintf(s.programNames[s.program % kMaxPrograms], 32, "%s", static_cast<const char*>(ptr));
        }
        break;
    case effGetProgramName:
        WriteText(ptr, s.programNames[s.program % kMaxPrograms], kVstProgramNameSize);
        break;
    case effGetProgramNameIndexed:
        // Unlike effGetProgramName, this reports with 1 whether the index named a program.
        if (index >= 0 && index < s.programs)
        {
            WriteText(ptr, s.programNames[index % kMaxPrograms], kVstProgramNameSize);
            answer = 1;
        }
        break;
    case effGetParamName:
    case effGetParamLabel:
    case effGetParamDisplay:
        // An index outside the parameters leaves the host's buffer untouched.
        if (index >= 0 && index < s.paramCount)
        {
            const int which = opcode == effGetParamName ? 0 : opcode == effGetParamLabel ? 1 : 2;
            WriteText(ptr, s.params[index].texts[which], kVstTextBufferSize);
        }
        break;
    case effEditGetRect:
        // The host passes the address of a pointer and receives the module's own rectangle, which
        // it must not free.
        if (ptr)
            *static_cast<ERect**>(ptr) = s.rectValid ? &s.rect : nullptr;
        answer = s.rectValid ? 1 : 0;
        break;
    case effEditOpen:
        answer = s.editOpenAnswer;
        break;
    case effGetChunk:
        // The host gets a pointer into the module's own storage, valid until the chunk is next set
        // or reset.
        if (ptr)
            *static_cast<void**>(ptr) = s.chunk.data();
        answer = static_cast<intptr_t>(s.chunk.size());
        break;
    case effSetChunk:
        // A null or empty chunk keeps the bytes of the previous one, yet is still answered with 1.
        if (ptr && value > 0)
            s.setChunk.assign(static_cast<const char*>(ptr), static_cast<const char*>(ptr) + value);
        answer = 1;
        break;
    case effProcessEvents:
        // A null record leaves the events of the previous call waiting for their echo.
        if (const auto* events = static_cast<const VstEvents*>(ptr))
        {
            // Counts everything the host sent, including entries that are skipped below.
            call.extra[0] = events->numEvents;
            s.echoedCount = 0;
            for (int i = 0; i < events->numEvents && s.echoedCount < kMaxEchoed; ++i)
            {
                // The type has to be checked before the cast, since only MIDI events have the
                // layout of VstMidiEvent.
                if (!events->events[i] || events->events[i]->type != kVstMidiType)
                    continue;
                // Copied by value, because the echo goes out in a later call, when the host may
                // have reused its records.
                s.echoed[s.echoedCount++] = *reinterpret_cast<const VstMidiEvent*>(events->events[i]);
            }
            if (s.echoedCount > 0)
            {
                call.extra[1] = s.echoed[0].deltaFrames;
                // Through unsigned char, a note-on status is logged as 0x90 (144) even where plain
                // char is signed and would give -112.
                call.extra[2] = static_cast<unsigned char>(s.echoed[0].midiData[0]);
            }
        }
        answer = 1;
        break;
    case effGetInputProperties:
    case effGetOutputProperties:
    {
        const bool in = opcode == effGetInputProperties;
        // Pins are numbered from 0 but labelled from 1, so input 0 is "In 1".
        if (ptr && index >= 0 && index < (in ? s.inputs : s.outputs))
        {
            auto* pin = static_cast<VstPinProperties*>(ptr);
            std::snprintf(pin->label, sizeof pin->label, "%s %d", in ? "In" : "Out", index + 1);
            answer = 1;
        }
        break;
    }
    case effGetPlugCategory:
        // Any shell mode takes precedence over the configured category.
        answer = s.shell != 0 ? kPlugCategShell : s.category;
        break;
    case effSetSpeakerArrangement:
    {
        // This opcode carries the input arrangement as an address in the value argument and the
        // output arrangement in the pointer.
        const auto* in = reinterpret_cast<const VstSpeakerArrangement*>(value);
        const auto* out = static_cast<const VstSpeakerArrangement*>(ptr);
        call.extra[0] = in ? in->type : 0;
        call.extra[1] = in ? in->numChannels : 0;
        call.extra[2] = out ? out->type : 0;
        call.extra[3] = out ? out->numChannels : 0;
        answer = s.speakerAnswer;
        break;
    }
    case effSetBypass:
        answer = s.bypassAnswer;
        break;
    case effGetEffectName:
        WriteText(ptr, s.effectName, kVstTextBufferSize);
        answer = 1;
        break;
    case effGetVendorString:
        WriteText(ptr, s.vendor, kVstTextBufferSize);
        answer = 1;
        break;
    case effGetProductString:
        WriteText(ptr, s.product, kVstTextBufferSize);
        answer = 1;
        break;
    case effCanDo:
        if (ptr)
        {
            std::snprintf(call.text, sizeof call.text, "%s", static_cast<const char*>(ptr));
            // No break after a match: the default "morvoOpaqueParentWindow" entry answers 1 until
            // a test appends another for the same text.
            for (const auto& [text, canDo] : s.canDo)
                if (text == static_cast<const char*>(ptr))
                    answer = canDo;
        }
        break;
    case effGetTailSize:
        answer = s.tail;
        break;
    case effShellGetNextPlugin:
        // Successive queries answer 0x53683031, 0x53683032 and 0x53683033; the fourth matches no
        // branch and its 0 ends the list.
        if (s.shell == 1 && s.shellNext < 3)
        {
            WriteText(ptr, kShellNames[s.shellNext], kVstShellNameSize);
            answer = kShellIds[s.shellNext++];
        }
        else if (s.shell == 2)
            answer = 0x10000 + s.shellNext++;
        else if (s.shell == 3)
            answer = kShellIds[s.shellNext++ % 2];
        break;
    // Opcodes without a case, such as effOpen and effEditClose, answer 0 and are still logged
    // below.
    default:
        break;
    }
    Append(call);
    // Runs after logging, so the hook already finds this call in the log.
    if (s.editHook && (opcode == effEditOpen || opcode == effEditClose))
        s.editHook(opcode, reinterpret_cast<intptr_t>(ptr));
    return answer;
}

// A call with an invalid index is logged but changes nothing, so tests can see it even though it
// has no effect.
void SetParameter(AEffect*, int32_t index, float value)
{
    Log(MakeCall(kTestFxSetParameter, 0, index, 0, nullptr, value));
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    if (index >= 0 && index < g_state.paramCount)
        g_state.params[index].value = value;
}

// Answers 0 for an index outside the parameters.
float GetParameter(AEffect*, int32_t index)
{
    Log(MakeCall(kTestFxGetParameter, 0, index, 0, nullptr, 0.0f));
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    return index >= 0 && index < g_state.paramCount ? g_state.params[index].value : 0.0f;
}

// Renders the block, applies a pending channel change and then echoes the stored MIDI events. The
// order matters: the host's buffers match the old channel counts, so the change may only come
// after the last access to them.
void ProcessReplacing(AEffect* effect, float** inputs, float** outputs, int32_t frames)
{
    TestFxCall call = MakeCall(kTestFxProcessReplacing, 0, 0, frames, nullptr, 0.0f);
    std::unique_lock<std::recursive_mutex> lock(g_lock);
    State& s = g_state;
    // With one input and two outputs, output 0 is input 0 times its gain and output 1 is all
    // zeros.
    for (int c = 0; c < effect->numOutputs && c < kMaxChannels; ++c)
        for (int i = 0; i < frames; ++i)
            outputs[c][i] = c < effect->numInputs ? inputs[c][i] * s.gains[c] : 0.0f;
    // The setter clamps both counts to 0 or more, so testing one of them covers the pair.
    if (s.changedInputs >= 0)
    {
        // Only this effect's record changes; the next entry call uses the counts from
        // testfx_set_io again.
        effect->numInputs = s.changedInputs;
        effect->numOutputs = s.changedOutputs;
        s.changedInputs = s.changedOutputs = -1;
    }
    Append(call);
    if (s.echoedCount == 0 || !s.host)
        return;
    // The echo goes out from a record of its own, so that the host may call
    // back into the plug-in while it handles it.
    static VstMidiEvent echo[kMaxEchoed];
    // VstEvents ends in an array of pointers, so room for all 256 is set aside here. Static
    // storage avoids allocating on the audio thread.
    alignas(VstEvents) static char record[VstEventsSize(kMaxEchoed)];
    auto* events = reinterpret_cast<VstEvents*>(record);
    events->numEvents = s.echoedCount;
    for (int i = 0; i < s.echoedCount; ++i)
    {
        echo[i] = s.echoed[i];
        events->events[i] = reinterpret_cast<VstEvent*>(&echo[i]);
    }
    // Cleared before the host is called, so each event is echoed once even if the host re-enters
    // the plug-in.
    s.echoedCount = 0;
    audioMasterCallback host = s.host;
    // The host may take its time or use other threads, which would block on g_lock if it were
    // still held.
    lock.unlock();
    host(effect, audioMasterProcessEvents, 0, 0, events, 0.0f);
}

// Takes the callback and effect as a pair under the lock, then calls without it, so the host is
// free to call the plug-in from any thread meanwhile.
intptr_t CallHost(int opcode, int index, intptr_t value, void* ptr, float opt)
{
    std::unique_lock<std::recursive_mutex> lock(g_lock);
    audioMasterCallback host = g_state.host;
    AEffect* effect = g_state.effect;
    lock.unlock();
    return host ? host(effect, opcode, index, value, ptr, opt) : 0;
}

} // namespace

#pragma GCC visibility push(default)

// Builds an effect from the current settings and makes it the one that the testfx_ functions act
// on. Ownership passes to the host, which frees the effect by sending effClose.
extern "C" AEffect* VSTPluginMain(audioMasterCallback host)
{
    if (!host)
        return nullptr;
    // Asked before the effect exists, hence the null effect, and before locking, so that no host
    // code runs under g_lock.
    const auto currentId = static_cast<int>(host(nullptr, audioMasterCurrentId, 0, 0, nullptr, 0.0f));
    auto* effect = new AEffect{};
    std::lock_guard<std::recursive_mutex> lock(g_lock);
    State& s = g_state;
    s.entryCurrentId = currentId;
    // Every new effect starts the shell's list from the beginning.
    s.shellNext = 0;
    effect->magic = kEffectMagic;
    effect->dispatcher = Dispatch;
    effect->setParameter = SetParameter;
    effect->getParameter = GetParameter;
    effect->processReplacing = ProcessReplacing;
    effect->numPrograms = s.programs;
    effect->numParams = s.paramCount;
    effect->numInputs = s.inputs;
    effect->numOutputs = s.outputs;
    effect->flags = s.flags;
    effect->initialDelay = s.latency;
    effect->ioRatio = 1.0f;
    effect->uniqueID = s.uniqueId;
    effect->version = 1;
    s.effect = effect;
    s.host = host;
    // The entry call is logged with the answered ID as its value.
    Append(MakeCall(kTestFxEntry, 0, 0, currentId, nullptr, 0.0f));
    return effect;
}

extern "C"
{

    // An effect that is already open keeps the fields it was given at entry.
    void testfx_reset()
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        ResetState();
    }

    void testfx_set_io(int inputs, int outputs)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.inputs = std::clamp(inputs, 0, kMaxChannels);
        g_state.outputs = std::clamp(outputs, 0, kMaxChannels);
    }

    void testfx_set_flags(int flags)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.flags = flags;
    }

    void testfx_set_latency(int frames)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.latency = frames;
        // Written to the open effect as well, so tests can change the latency of a running
        // plug-in.
        if (g_state.effect)
            g_state.effect->initialDelay = frames;
    }

    void testfx_set_unique_id(int id)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.uniqueId = id;
    }

    void testfx_set_category(int category)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.category = category;
    }

    void testfx_set_names(const char* effect, const char* vendor, const char* product)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.effectName = effect ? effect : "";
        g_state.vendor = vendor ? vendor : "";
        g_state.product = product ? product : "";
    }

    void testfx_set_param_count(int count)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.paramCount = std::clamp(count, 0, kMaxParams);
    }

    void testfx_set_param_text(int index, int which, const char* text)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        // Checked against the array size and not the current count, so texts can be set before the
        // count is raised.
        if (index >= 0 && index < kMaxParams && which >= 0 && which < 3)
            g_state.params[index].texts[which] = text ? text : "";
    }

    void testfx_set_param_value(int index, float value)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        if (index >= 0 && index < kMaxParams)
            g_state.params[index].value = value;
    }

    float testfx_get_param_value(int index)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        return index >= 0 && index < kMaxParams ? g_state.params[index].value : 0.0f;
    }

    void testfx_set_programs(int count)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.programs = std::clamp(count, 0, kMaxPrograms);
    }

    void testfx_set_chunk(const void* data, int size)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        const char* bytes = static_cast<const char*>(data);
        // Null data or a size of 0 or less yields an empty range and so clears the chunk.
        g_state.chunk.assign(bytes, bytes + (bytes && size > 0 ? size : 0));
    }

    int testfx_get_set_chunk(void* out, int capacity)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        const int size = static_cast<int>(g_state.setChunk.size());
        if (out)
            std::memcpy(out, g_state.setChunk.data(), static_cast<size_t>(std::clamp(size, 0, capacity)));
        // The full size, even if fewer bytes fitted, so a caller can tell that its buffer was too
        // small.
        return size;
    }

    void testfx_set_can_do(const char* text, int answer)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        // Appended without looking for an earlier entry, as the search in effCanDo lets the last
        // one win.
        if (text)
            g_state.canDo.emplace_back(text, answer);
    }

    void testfx_set_shell(int on)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.shell = on;
        g_state.shellNext = 0;
    }

    int testfx_entry_current_id()
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        return g_state.entryCurrentId;
    }

    void testfx_set_editor_rect(int top, int left, int bottom, int right, int valid)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        // ERect holds 16-bit coordinates, so larger values do not survive the cast.
        g_state.rect = {static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(bottom),
                        static_cast<int16_t>(right)};
        g_state.rectValid = valid != 0;
    }

    void testfx_set_edit_open_answer(int answer)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.editOpenAnswer = answer;
    }

    void testfx_set_edit_hook(TestFxEditHook hook)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.editHook = hook;
    }

    void testfx_change_io_in_next_process(int inputs, int outputs)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        // Overrides an earlier change that has not been applied yet.
        g_state.changedInputs = std::clamp(inputs, 0, kMaxChannels);
        g_state.changedOutputs = std::clamp(outputs, 0, kMaxChannels);
    }

    void testfx_set_speaker_answer(int answer)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.speakerAnswer = answer;
    }

    void testfx_set_bypass_answer(int answer)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.bypassAnswer = answer;
    }

    void testfx_set_tail(int answer)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        g_state.tail = answer;
    }

    void testfx_set_gain(int channel, float gain)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        if (channel >= 0 && channel < kMaxChannels)
            g_state.gains[channel] = gain;
    }

    int testfx_log_count()
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        return static_cast<int>(g_state.log.size());
    }

    int testfx_log_get(int index, TestFxCall* call)
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        // The log may hold fewer entries than calls made, as it stops growing at its capacity.
        if (!call || index < 0 || index >= static_cast<int>(g_state.log.size()))
            return 0;
        *call = g_state.log[static_cast<size_t>(index)];
        return 1;
    }

    void testfx_log_clear()
    {
        std::lock_guard<std::recursive_mutex> lock(g_lock);
        // clear() keeps the vector's storage, so logging still does not allocate afterwards.
        g_state.log.clear();
    }

    intptr_t testfx_host(int opcode, int index, intptr_t value, void* ptr, float opt)
    {
        return CallHost(opcode, index, value, ptr, opt);
    }

    intptr_t testfx_automate(int index, float value)
    {
        // Stored before the report, so a host that reads the parameter back from inside its
        // callback gets the new value. The index is reported even when it was out of range and
        // nothing was stored.
        testfx_set_param_value(index, value);
        return CallHost(audioMasterAutomate, index, 0, nullptr, value);
    }

    intptr_t testfx_begin_edit(int index)
    {
        return CallHost(audioMasterBeginEdit, index, 0, nullptr, 0.0f);
    }

    intptr_t testfx_end_edit(int index)
    {
        return CallHost(audioMasterEndEdit, index, 0, nullptr, 0.0f);
    }

    intptr_t testfx_size_window(int width, int height)
    {
        // Width travels in the index argument and height in the value argument.
        return CallHost(audioMasterSizeWindow, width, height, nullptr, 0.0f);
    }

    intptr_t testfx_host_can_do(const char* text)
    {
        return CallHost(audioMasterCanDo, 0, 0, const_cast<char*>(text), 0.0f);
    }

    void* testfx_get_time(int filter)
    {
        // The filter goes in the value argument, and the answer is an address returned as an
        // integer.
        return reinterpret_cast<void*>(CallHost(audioMasterGetTime, 0, filter, nullptr, 0.0f));
    }

    intptr_t testfx_send_midi(int delta, int status, int data1, int data2)
    {
        VstMidiEvent event{};
        event.type = kVstMidiType;
        event.byteSize = sizeof event;
        event.deltaFrames = delta;
        event.midiData[0] = static_cast<char>(status);
        event.midiData[1] = static_cast<char>(data1);
        event.midiData[2] = static_cast<char>(data2);
        VstEvents events{};
        events.numEvents = 1;
        // The event and its list are locals, so they are valid for the host only during this call.
        events.events[0] = reinterpret_cast<VstEvent*>(&event);
        return CallHost(audioMasterProcessEvents, 0, 0, &events, 0.0f);
    }
}

#pragma GCC visibility pop
