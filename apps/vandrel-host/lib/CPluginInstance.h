#pragma once

#include "CPluginModule.h"
#include "PluginTypes.h"
#include "ws/types.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace VandrelHost
{

class CHostViewServices;

// One plug-in instance, destroyed with this object. Controls are numbered
// from 1 as the plug-in numbers them. Chunk, preset and state calls belong
// to the host's main thread; Render, SetTransport, QueueMIDI and the Take
// calls to its audio thread, where the real-time probe (when the program
// carries it) is armed around each kit call.
class CPluginInstance
{
public:
    ~CPluginInstance();
    CPluginInstance(const CPluginInstance&) = delete;
    CPluginInstance& operator=(const CPluginInstance&) = delete;

    int ControlCount() const;
    // The control whose full name matches in any case, else the one whose
    // name starts with `name`; -1 when none or several do.
    int FindControl(std::string_view name) const;
    SControlInfo Control(int n) const;
    // The name the plug-in gives for `len` characters; at 255 its full name.
    std::string Name(int n, int len = 255) const;
    // The full name's first line, as the host shows and matches it.
    std::string FullName(int n) const;
    std::string ValueText(int n, int32_t L, int len = 255) const;
    int32_t Value(int n) const;
    bool Set(int n, int32_t L);
    // Slot 5: RTK_OK with L, RTK_ERR_ARG when the text does not parse,
    // RTK_ERR_RANGE (L at the nearest end) when it lies outside the range.
    int32_t ValueFromText(int n, const std::string& text, int32_t& L) const;
    // The name and a value text straight into `buf` (len + 1 bytes), for
    // checks that watch the bytes around it.
    int32_t NameInto(int n, int32_t len, char* buf) const;
    int32_t ValueTextInto(int n, int32_t L, int32_t len, char* buf) const;
    // A value as text (through the plug-in), "@p" (a position 0..1) or "#L".
    bool Set(std::string_view name, std::string_view value, std::string* err = nullptr);

    // The chunk with its header, empty when the plug-in cannot write it.
    std::vector<uint8_t> Chunk(RTKFourCC id);
    bool Chunk(RTKFourCC id, std::vector<uint8_t>& chunk, std::string* err);
    // False with the plug-in's reason in `err`.
    bool SetChunk(std::span<const uint8_t> chunk, std::string* err = nullptr);
    // Nothing when the plug-in refuses the comparison.
    std::optional<bool> CompareChunk(std::span<const uint8_t> chunk);
    std::vector<RTKFourCC> ChunkIds() const;
    std::string ChunkName(RTKFourCC id) const;
    // The plug-in's own chunk: the first registered one that is not the
    // kit's control settings; 0 when it has none.
    RTKFourCC PluginChunkId() const;

    // Every chunk, the control settings first, as a state file holds them;
    // empty when one of them cannot be written.
    std::vector<uint8_t> SaveState();
    bool SaveState(std::vector<uint8_t>& state, std::string* err);
    // Checks the whole state before the plug-in sees any of it.
    bool LoadState(std::span<const uint8_t> state, std::string* err = nullptr);
    // A path (holding '/' or ending in ".preset") or a preset name.
    bool LoadPreset(const std::string& nameOrPath, std::string* err = nullptr);

    bool Render(const float* const* in, float* const* out, int n);
    // With the buffer counts given, as a host that knows them passes them;
    // the plug-in's result code.
    int32_t Render(const float* const* in, int nIn, float* const* out, int nOut, int n);
    void SetTransport(const RTKTransport& transport);
    // How many packets the plug-in accepted.
    int QueueMIDI(std::span<const RTKMIDIPacket> packets);
    std::vector<RTKMIDIPacket> TakeMIDIOut();
    std::vector<RTKControlEvent> TakeEvents();
    // Into the caller's buffers, for the audio thread: how many were read.
    int ReadMIDIOut(RTKMIDIPacket* packets, int capacity);
    int ReadEvents(RTKControlEvent* events, int capacity);

    SInstanceInfo Info() const;
    int Latency() const;
    bool SetSampleRate(double rate);
    // The 'PcTL' resource as 16-bit values; empty when the plug-in has none.
    std::vector<uint16_t> PageTable();
    // Auxiliary output stems: {stem, first channel, name}.
    struct SAuxOutput
    {
        int32_t stem;
        int32_t firstChannel;
        std::string name;
    };
    std::vector<SAuxOutput> AuxOutputs() const;

    // The editor view, on the host's main thread; the plug-in's result
    // codes. The rectangle is {top, left, bottom, right}.
    int32_t ViewRect(RTKRect16& rect);
    int32_t CreateView();
    // Gives the view a port that stands for `window` (a ws top-level window
    // of this thread) with an origin, vertical first; again with another
    // window or origin, the same port.
    int32_t SetViewPort(ws::WindowId window, int16_t originV = 0, int16_t originH = 0);
    // Takes the port away: the plug-in closes its editor.
    int32_t ClearViewPort();
    int32_t ViewSize(RTKRect16& rect);
    void DestroyView();
    // The port the view holds, 0 for none.
    uintptr_t ViewPort() const { return m_port; }
    uint32_t HostReference() const { return m_hostReference; }
    // The module's view services: the tokens it sent and the refused ones.
    CHostViewServices& ViewServices();

private:
    friend class CPluginModule;
    CPluginInstance(std::shared_ptr<CPluginModule::SLoaded> module, RTKInstance* instance,
                    PresetLookup lookup, uint32_t hostReference);

    const RTKPlugInAPI& Api() const;

    std::shared_ptr<CPluginModule::SLoaded> m_module;
    RTKInstance* m_instance;
    PresetLookup m_presetLookup;
    uint32_t m_hostReference;
    uintptr_t m_port = 0;
    bool m_viewCreated = false;
};

} // namespace VandrelHost
