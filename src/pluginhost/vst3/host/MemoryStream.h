#pragma once

#include "pluginhost/vst3/TVST3Object.h"
#include "pluginhost/vst3/abi/IBStream.h"

#include <vector>

namespace Morvo::Audio::VST3Host
{

// A byte stream over a growable buffer for plug-in states. Created with one
// reference; released, never deleted. Seeking past the end is allowed: a
// write there fills the gap with zeros, a read there reads nothing.
class MemoryStream : public TVST3Object<ABI::IBStream>
{
public:
    MemoryStream() = default;
    // Starts at position 0 over a copy of the bytes.
    MemoryStream(const void* data, int size);

    ABI::tresult read(void* buffer, ABI::int32 numBytes, ABI::int32* numBytesRead) override;
    ABI::tresult write(const void* buffer, ABI::int32 numBytes, ABI::int32* numBytesWritten) override;
    ABI::tresult seek(ABI::int64 position, ABI::int32 mode, ABI::int64* result) override;
    ABI::tresult tell(ABI::int64* position) override;

    const char* GetData() const { return m_bytes.data(); }
    int GetSize() const { return static_cast<int>(m_bytes.size()); }

    // Growth stops here: a write beyond fails with kOutOfMemory.
    static constexpr ABI::int64 kMaxSize = 0x7FFFFFFF;

protected:
    ~MemoryStream() override = default;

private:
    std::vector<char> m_bytes;
    ABI::int64 m_position = 0;
};

} // namespace Morvo::Audio::VST3Host
