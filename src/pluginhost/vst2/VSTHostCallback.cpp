/*
 * Answers the requests that plug-ins send to the host. One switch maps each opcode to a reply.
 * Requests about one instance go through the adapter that FindAdapter reads from the effect, and
 * on to its audio processor, its parameters or its editor; without an adapter they get a fixed
 * fallback. Version, vendor, language and shell ID answers need no adapter.
 */
#include "pluginhost/vst2/VSTHostCallback.h"

#include "pluginhost/vst2/CVSTPluginAdapter.h"
#include "pluginhost/vst2/VSTModules.h"

#include <algorithm>
#include <cstring>

namespace Morvo::Audio::VSTHost
{

namespace
{

constexpr int32_t kHostVersion = 2400;
constexpr int32_t kVendorVersion = 1000;
constexpr const char* kVendor = "Ombrel Audio";
constexpr const char* kProduct = "Ombrel's VST Host";
constexpr const char* kHostCanDo[] = {"sizeWindow",          "sendVstEvents",    "sendVstMidiEvent",
                                      "receiveVstMidiEvent", "receiveVstEvents", "shellCategory",
                                      "sendVstTimeInfo"};

// The plug-in's text buffers for these hold 64 bytes.
void CopyHostText(void* ptr, const char* text)
{
    // strncpy pads a short text with zeros, so the first 63 bytes are written whatever the length.
    // It adds no terminator to a text of 63 characters or more, which is why byte 63 is set
    // separately.
    if (!ptr)
        return;
    char* out = static_cast<char*>(ptr);
    std::strncpy(out, text, 63);
    out[63] = 0;
}

CVSTPluginAdapter* FindAdapter(Abi::AEffect* effect)
{
    // EnumerateVSTPlugins zeroes resvd1, so a module that is only being listed has no adapter here
    // and gets the fallback answers.
    if (!effect || !effect->resvd1)
        return nullptr;
    auto* adapter = reinterpret_cast<CVSTPluginAdapter*>(effect->resvd1);
    return adapter->IsAlive() ? adapter : nullptr;
}

bool HasParam(CVSTPluginAdapter* adapter, int32_t index)
{
    // The index comes from the plug-in. With 10 items, 0 to 9 pass, while -1 and 10 are ignored.
    return adapter && index >= 0 && index < adapter->GetAudioProcessor().GetParamsAdapter().GetCount();
}

} // namespace

int32_t GetCurrentShellPluginID()
{
    return CurrentShellPluginID();
}

intptr_t VSTHostCallback(Abi::AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                         float /*opt*/)
{
    CVSTPluginAdapter* adapter = FindAdapter(effect);
    switch (opcode)
    {
    case Abi::audioMasterAutomate:
        if (HasParam(adapter, index))
            adapter->GetAudioProcessor().GetParamsAdapter().OnAutomate(index);
        return 0;
    case Abi::audioMasterVersion:
        return kHostVersion;
    // CallEntry stores the ID just before the entry point runs, so a shell module that asks from
    // inside it learns which of its plug-ins to build.
    case Abi::audioMasterCurrentId:
        return CurrentShellPluginID();
    case Abi::audioMasterGetTime:
        return adapter ? reinterpret_cast<intptr_t>(adapter->GetAudioProcessor().RequestTimeInfo()) : 0;
    case Abi::audioMasterProcessEvents:
        return adapter && adapter->GetAudioProcessor().ReceivePluginEvents(static_cast<Abi::VstEvents*>(ptr))
                   ? 1
                   : 0;
    case Abi::audioMasterSizeWindow:
        // Here index is the width and value the height. The height arrives pointer-sized and is
        // clamped, so the cast to int cannot wrap. Polling stops first, as the plug-in now reports
        // its size itself.
        if (CVSTEditorAdapter* editor = adapter ? adapter->GetEditorAdapter() : nullptr)
        {
            editor->StopSizePolling();
            editor->SetSize(index, static_cast<int>(std::clamp<intptr_t>(value, INT32_MIN, INT32_MAX)));
        }
        return 1;
    case Abi::audioMasterGetSampleRate:
        // The cast to an integer drops the fraction: 44100.5 is answered as 44100.
        return adapter
                   ? static_cast<intptr_t>(static_cast<float>(adapter->GetAudioProcessor().GetSampleRate()))
                   : 44100;
    case Abi::audioMasterGetBlockSize:
    {
        const int size = adapter ? adapter->GetAudioProcessor().GetAnnouncedBlockSize() : 512;
        return size < 1 ? 0 : size;
    }
    case Abi::audioMasterGetVendorString:
        CopyHostText(ptr, kVendor);
        return 0;
    case Abi::audioMasterGetProductString:
        CopyHostText(ptr, kProduct);
        return 0;
    case Abi::audioMasterGetVendorVersion:
        return kVendorVersion;
    case Abi::audioMasterCanDo:
    {
        if (!ptr)
            return 0;
        const char* text = static_cast<const char*>(ptr);
        const bool known = std::any_of(std::begin(kHostCanDo), std::end(kHostCanDo),
                                       [text](const char* canDo) { return std::strcmp(text, canDo) == 0; });
        // Merely asking about sizeWindow ends the size polling, before any audioMasterSizeWindow
        // has arrived.
        if (known && std::strcmp(text, "sizeWindow") == 0)
            if (CVSTEditorAdapter* editor = adapter ? adapter->GetEditorAdapter() : nullptr)
                editor->StopSizePolling();
        return known ? 1 : 0;
    }
    case Abi::audioMasterGetLanguage:
        return Abi::kVstLangEnglish;
    case Abi::audioMasterBeginEdit:
        if (HasParam(adapter, index))
            adapter->GetAudioProcessor().GetParamsAdapter().OnBeginEdit(index);
        return 0;
    case Abi::audioMasterEndEdit:
        if (HasParam(adapter, index))
            adapter->GetAudioProcessor().GetParamsAdapter().OnEndEdit(index);
        return 0;
    default:
        return 0;
    }
}

} // namespace Morvo::Audio::VSTHost
