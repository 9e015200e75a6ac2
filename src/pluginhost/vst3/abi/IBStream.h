#pragma once

#include "pluginhost/vst3/abi/FUnknown.h"

namespace Morvo::Audio::VST3Host::ABI
{

// A byte stream with a position, used for component and controller states.
class IBStream : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000010);

    enum ESeekMode : int32
    {
        kSeekSet = 0,
        kSeekCur = 1,
        kSeekEnd = 2,
    };

    // A read at the end reads 0 bytes and still succeeds; *numBytesRead
    // (may be null) says how many were read.
    virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult write(const void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult seek(int64 position, int32 mode, int64* result) = 0;
    virtual tresult tell(int64* position) = 0;

protected:
    ~IBStream() = default;
};

} // namespace Morvo::Audio::VST3Host::ABI
