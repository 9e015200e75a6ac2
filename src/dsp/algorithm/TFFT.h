#pragma once

#include "core/containers/TDynamicVector.h"
#include "math/fft/RealFFT.h"

#include <cmath>
#include <cstdint>

namespace Morvo::Audio::DSP::Algorithm
{

// The size and work areas of the math library's real FFT: the cosine table w
// (n doubles) and the bit-reversal area ip (int(sqrt(n)) + 2 ints). Only T =
// double is transformed.
template <class T>
class TFFT
{
public:
    int GetCount() const { return m_count; }

    // Resizes both areas and has the transform rebuild its tables (ip[0] = 0).
    // Allocates; n is a power of two of at least 2.
    void SetCount(int n)
    {
        m_count = n;
        m_w.SetCount(n, true);
        m_ip.SetCount(static_cast<int>(std::sqrt(static_cast<double>(n))) + 2, true);
        m_ip[0] = 0;
    }

    // Forward transform in place, in the library's packed layout.
    void Forward(T* data) { Math::rdft(m_count, 1, data, m_ip.GetData(), m_w.GetData()); }

private:
    int32_t m_count = 0;
    Core::TDynamicVector<T> m_w;
    Core::TDynamicVector<int> m_ip;
};

} // namespace Morvo::Audio::DSP::Algorithm
