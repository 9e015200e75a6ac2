#pragma once

#include "core/containers/IVector.h"
#include "dsp/streams/CAudioStream.h"
#include "dsp/streams/CAudioStreams.h"
#include "dsp/streams/CAudioStreamsMap.h"
#include "dsp/streams/CDynamicAudioStream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <typeinfo>

namespace Morvo::Audio::DSP
{

// What a reader asks of a stream, asked at once. The host adapter's views
// and the chains' scratch streams, nearly every stream a block meets, are
// read from their fields: at small blocks a virtual call per property cost
// as much as the copy it served. Any other class (a subclass too, or one of
// these classes from another module) answers through its getters.
struct CAudioStreamFacts
{
    const float* data = nullptr;
    int size = 0;
    int stride = 1;
    bool silent = false;
};

namespace StreamFacts
{
// The object `stream` is a part of, when it is exactly a T.
template <class T>
const T* Exactly(const IAudioStream& stream)
{
    if (&typeid(stream) != &typeid(T))
        return nullptr;
    return static_cast<const T*>(dynamic_cast<const void*>(&stream));
}

template <class T>
T* Exactly(IAudioStream& stream)
{
    if (&typeid(stream) != &typeid(T))
        return nullptr;
    return static_cast<T*>(dynamic_cast<void*>(&stream));
}
} // namespace StreamFacts

inline CAudioStreamFacts ReadAudioStream(const IAudioStream& stream)
{
    if (const auto* view = StreamFacts::Exactly<CAudioStream>(stream))
    {
        const int stride = view->stride;
        const int size = stride == 1 || stride == 0 ? view->size : view->size / stride;
        return {view->buffer ? view->buffer + view->offset : nullptr, size, stride, view->silent};
    }
    if (const auto* owned = StreamFacts::Exactly<CDynamicAudioStream>(stream))
        return {owned->samples.GetData(), owned->samples.GetCount(), 1, owned->silent};
    return {stream.GetConstData(), stream.GetSize(), stream.GetStride(), stream.IsSilent()};
}

// IAudioStream::GetData, the same way.
inline float* WriteAudioStream(IAudioStream& stream)
{
    if (auto* view = StreamFacts::Exactly<CAudioStream>(stream))
    {
        view->silent = false;
        return view->buffer ? view->buffer + view->offset : nullptr;
    }
    if (auto* owned = StreamFacts::Exactly<CDynamicAudioStream>(stream))
    {
        owned->silent = false;
        return owned->samples.GetData();
    }
    return stream.GetData();
}

// A constant source (a host's unplugged side chain) fills the block; frame
// by frame that costs more than the rest of a small block's routing.
// Sixteen frames, then eight, per fixed-size copy, which compiles to wide
// moves.
[[gnu::always_inline]] inline void FillAudioFrames(float* data, float value, int count)
{
    float lane[16];
    std::fill(lane, lane + 16, value);
    int i = 0;
    for (; i + 16 <= count; i += 16)
        std::memcpy(data + i, lane, sizeof lane);
    if (i + 8 <= count)
    {
        std::memcpy(data + i, lane, 8 * sizeof(float));
        i += 8;
    }
    for (; i < count; ++i)
        data[i] = lane[0];
}

// What CopyAudioStream does for nearly every copy, inline: two contiguous
// streams apart, or a constant one onto a contiguous one, each covering the
// frames, the source not silent. False, having done nothing, for the rest.
[[gnu::always_inline]] inline bool CopyCoveringStream(const CAudioStreamFacts& from,
                                                      IAudioStream& destination, const CAudioStreamFacts& to,
                                                      int n)
{
    if (to.stride != 1 || !from.data || !to.data || n <= 0 || n > to.size || from.silent)
        return false;
    if (from.stride == 1 && from.data != to.data && n <= from.size)
    {
        std::memmove(WriteAudioStream(destination), from.data, sizeof(float) * static_cast<size_t>(n));
        return true;
    }
    if (from.stride == 0)
    {
        FillAudioFrames(WriteAudioStream(destination), *from.data, n);
        return true;
    }
    return false;
}

// CopyAudioStream for streams whose facts the caller read already (and
// that nothing changed since).
void CopyAudioStreamOf(const IAudioStream& source, const CAudioStreamFacts& from, IAudioStream& destination,
                       const CAudioStreamFacts& to, int n);

// Stream k of a vector: the vectors a chain hands around give it without a
// virtual call. Asked once per vector; `Get` then per stream.
class CStreamsReader
{
public:
    explicit CStreamsReader(Containers::IVector<IAudioStream>& streams) : m_streams(streams)
    {
        const std::type_info& type = typeid(streams);
        if (&type == &typeid(CAudioStreamsMap))
            m_map = static_cast<CAudioStreamsMap*>(dynamic_cast<void*>(&streams));
        else if (&type == &typeid(CAudioStreams))
            m_views = static_cast<CAudioStreams*>(dynamic_cast<void*>(&streams));
    }
    int GetCount() const
    {
        return m_map     ? m_map->CAudioStreamsMap::GetCount()
               : m_views ? m_views->CAudioStreams::GetCount()
                         : m_streams.GetCount();
    }
    IAudioStream& Get(int index) const
    {
        return m_map ? *m_map->GetEntry(index) : m_views ? m_views->GetStream(index) : m_streams.Get(index);
    }

    // The vector when it is exactly a CAudioStreams: its streams are one
    // array's, fixed for the vector's life.
    CAudioStreams* GetViews() const { return m_views; }
    // The vector when it is exactly a map.
    CAudioStreamsMap* GetMap() const { return m_map; }

private:
    Containers::IVector<IAudioStream>& m_streams;
    CAudioStreamsMap* m_map = nullptr;
    CAudioStreams* m_views = nullptr;
};

} // namespace Morvo::Audio::DSP
