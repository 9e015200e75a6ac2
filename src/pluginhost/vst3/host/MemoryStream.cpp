/*
 * Reads and writes share one position, which moves on by the bytes actually transferred. The
 * position may lie beyond the buffer's end but stays within 0 to kMaxSize, and the size and offset
 * arithmetic relies on that. Failed calls leave the position where it was.
 */
#include "pluginhost/vst3/host/MemoryStream.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Morvo::Audio::VST3Host
{

MemoryStream::MemoryStream(const void* data, int size)
{
    if (data != nullptr && size > 0)
        m_bytes.assign(static_cast<const char*>(data), static_cast<const char*>(data) + size);
}

ABI::tresult MemoryStream::read(void* buffer, ABI::int32 numBytes, ABI::int32* numBytesRead)
{
    if (numBytesRead != nullptr)
        *numBytesRead = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return ABI::kInvalidArgument;
    const auto size = static_cast<ABI::int64>(m_bytes.size());
    // Reads what is left, up to numBytes: with 10 bytes held and position 8, a request for 5 gives
    // 2. Past the end the difference is negative and clamps to 0. A short read still answers
    // kResultOk, so callers must check the count.
    const auto n = static_cast<ABI::int32>(std::clamp<ABI::int64>(size - m_position, 0, numBytes));
    if (n > 0)
        std::memcpy(buffer, m_bytes.data() + m_position, static_cast<size_t>(n));
    m_position += n;
    if (numBytesRead != nullptr)
        *numBytesRead = n;
    return ABI::kResultOk;
}

ABI::tresult MemoryStream::write(const void* buffer, ABI::int32 numBytes, ABI::int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return ABI::kInvalidArgument;
    // Summed in 64 bits, so a position near kMaxSize cannot overflow before the limit is tested.
    const ABI::int64 end = m_position + numBytes;
    if (end > kMaxSize)
        return ABI::kOutOfMemory;
    try
    {
        // Only grows the buffer; overwriting earlier bytes keeps the tail. A write of zero bytes
        // past the end also extends it, up to the position.
        if (end > static_cast<ABI::int64>(m_bytes.size()))
            m_bytes.resize(static_cast<size_t>(end), 0);
    }
    catch (const std::bad_alloc&)
    {
        return ABI::kOutOfMemory;
    }
    if (numBytes > 0)
        std::memcpy(m_bytes.data() + m_position, buffer, static_cast<size_t>(numBytes));
    m_position = end;
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return ABI::kResultOk;
}

ABI::tresult MemoryStream::seek(ABI::int64 position, ABI::int32 mode, ABI::int64* result)
{
    // The offset counts from the start, the current position or the end: with 10 bytes held,
    // kSeekEnd and -4 lead to position 6.
    ABI::int64 base = 0;
    if (mode == kSeekCur)
        base = m_position;
    else if (mode == kSeekEnd)
        base = static_cast<ABI::int64>(m_bytes.size());
    else if (mode != kSeekSet)
        return ABI::kInvalidArgument;
    // The offset is bounded first, so that the sum cannot overflow.
    if (position > kMaxSize || position < -kMaxSize || base + position < 0 || base + position > kMaxSize)
        return ABI::kInvalidArgument;
    m_position = base + position;
    if (result != nullptr)
        *result = m_position;
    return ABI::kResultOk;
}

ABI::tresult MemoryStream::tell(ABI::int64* position)
{
    if (position == nullptr)
        return ABI::kInvalidArgument;
    *position = m_position;
    return ABI::kResultOk;
}

} // namespace Morvo::Audio::VST3Host
