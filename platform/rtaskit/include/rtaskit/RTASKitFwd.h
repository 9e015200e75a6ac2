#pragma once

#include <cstdint>

namespace RTASKit
{

using FourCC = uint32_t;
using Port = uintptr_t;

class CProcessGroup;
class CDSPProcessGroup;
class CEffectGroup;
class CEffectGroupMIDI;
class CEffectTypeRTAS;
class CProcess;
class CEffectProcess;
class CEffectProcessMIDI;
class CEffectProcessRTAS;
class CPluginControl;
class CPluginControl_OnOff;
class CPlugInView;
class CCustomView;
class CMIDIProcess;
class CEffectMIDIOtherBufferedNode;
class CEffectMIDIRTASBufferedOutputNode;
class CTransportAccessor;
struct SChunkHeader;
struct CAOSInfo;
struct SRect16;
struct SPoint16;
struct SHostToken;

enum class ETextResult { kParsed, kUnparsable, kOutOfRange };

// A new process, or null.
using ProcessFactory = CEffectProcess* (*)();

// The four characters as one value, first character in the top byte.
constexpr FourCC MakeFourCC(char a, char b, char c, char d)
{
    return (FourCC(uint8_t(a)) << 24) | (FourCC(uint8_t(b)) << 16) | (FourCC(uint8_t(c)) << 8) | FourCC(uint8_t(d));
}

// The kit's own control-settings chunk.
inline constexpr FourCC kControlsChunkId = MakeFourCC('c', 't', 'l', 's');

namespace detail
{
class CKitInstance;
}

} // namespace RTASKit
