#include "math/fft/RealFFT.h"

#include <cmath>
#include <utility>

namespace Morvo::Math
{
namespace
{

// w[q] = cos(2 pi q / length) for 0 <= q <= length / 4. Every twiddle factor
// of a transform of length n <= `length` is read from this quarter wave by
// symmetry: sin(t) = cos(pi / 2 - t).
void BuildCosineTable(int length, double* w)
{
    const int quarter = length / 4;
    const double delta = std::atan(1.0) / (length / 8.0);
    // Arguments stay at most pi / 4 on both halves, where cos and sin are most
    // accurate, and the end points come out exactly 1 and 0.
    for (int q = 0; q <= quarter; ++q)
        w[q] = 8 * q <= length ? std::cos(delta * q) : std::sin(delta * (quarter - q));
}

void BitReverse(double* z, int count)
{
    for (int i = 0, j = 0; i < count - 1; ++i)
    {
        if (i < j)
        {
            std::swap(z[2 * i], z[2 * j]);
            std::swap(z[2 * i + 1], z[2 * j + 1]);
        }
        int m = count >> 1;
        while (m >= 1 && j >= m)
        {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
}

inline void Butterfly(double* p, double* q, double wr, double wi)
{
    const double tr = q[0] * wr - q[1] * wi;
    const double ti = q[0] * wi + q[1] * wr;
    q[0] = p[0] - tr;
    q[1] = p[1] - ti;
    p[0] += tr;
    p[1] += ti;
}

// Unscaled complex DFT of `count` interleaved values with kernel
// exp(sign * 2 pi i j k / count): radix 2, decimation in time.
void ComplexTransform(double* z, int count, double sign, const double* table, int tableLength)
{
    if (count < 2)
        return;
    BitReverse(z, count);
    const int doubles = 2 * count;
    for (int i = 0; i < doubles; i += 4)
        Butterfly(z + i, z + i + 2, 1.0, 0.0);

    const int quarter = tableLength / 4;
    for (int h = 2; h < count; h *= 2)
    {
        const int step = tableLength / (2 * h);
        const int half = h / 2;
        const int blockStride = 4 * h;
        // Butterfly j + h / 2 turns by a further quarter: its factor is
        // (sign * i) times that of j, so the table needs only angles < pi / 2.
        if (doubles / blockStride >= half)
        {
            // Many short blocks: one twiddle factor for a sweep over all blocks.
            for (int j = 0; j < half; ++j)
            {
                const double wr = table[j * step];
                const double wi = sign * table[quarter - j * step];
                for (double* p = z + 2 * j; p < z + doubles; p += blockStride)
                {
                    Butterfly(p, p + 2 * h, wr, wi);
                    Butterfly(p + h, p + 3 * h, -sign * wi, sign * wr);
                }
            }
        }
        else
        {
            // Few long blocks: sweeping each block in order keeps it in cache.
            for (double* block = z; block < z + doubles; block += blockStride)
            {
                double* p = block;
                for (int j = 0; j < half; ++j, p += 2)
                {
                    const double wr = table[j * step];
                    const double wi = sign * table[quarter - j * step];
                    Butterfly(p, p + 2 * h, wr, wi);
                    Butterfly(p + h, p + 3 * h, -sign * wi, sign * wr);
                }
            }
        }
    }
}

// The n real samples, read as n / 2 complex values z[m] = a[2m] + i a[2m + 1],
// have the transform Z; the spectrum Y of the samples follows from Z[k] and
// Z[n / 2 - k] with the factor W = exp(2 pi i k / n):
//   E = (Z[k] + conj Z[n/2 - k]) / 2,  O = (Z[k] - conj Z[n/2 - k]) / 2i,
//   Y[k] = E + W O,  Y[n/2 - k] = conj(E - W O).
void SpectrumFromHalfLength(double* a, int n, const double* table, int tableLength)
{
    const int count = n / 2;
    const int stride = tableLength / n;
    const int quarter = tableLength / 4;
    for (int k = 1; k < count / 2; ++k)
    {
        double* x = a + 2 * k;
        double* y = a + 2 * (count - k);
        const double c = table[k * stride];
        const double s = table[quarter - k * stride];
        const double er = 0.5 * (x[0] + y[0]);
        const double ei = 0.5 * (x[1] - y[1]);
        const double orr = 0.5 * (x[1] + y[1]);
        const double oi = 0.5 * (y[0] - x[0]);
        const double dr = c * orr - s * oi;
        const double di = c * oi + s * orr;
        x[0] = er + dr;
        x[1] = ei + di;
        y[0] = er - dr;
        y[1] = di - ei;
    }
    const double r = a[0];
    const double i = a[1];
    a[0] = r + i;
    a[1] = r - i;
}

// The exact reverse of SpectrumFromHalfLength.
void HalfLengthFromSpectrum(double* a, int n, const double* table, int tableLength)
{
    const int count = n / 2;
    const int stride = tableLength / n;
    const int quarter = tableLength / 4;
    for (int k = 1; k < count / 2; ++k)
    {
        double* x = a + 2 * k;
        double* y = a + 2 * (count - k);
        const double c = table[k * stride];
        const double s = table[quarter - k * stride];
        const double er = 0.5 * (x[0] + y[0]);
        const double ei = 0.5 * (x[1] - y[1]);
        const double dr = 0.5 * (x[0] - y[0]);
        const double di = 0.5 * (x[1] + y[1]);
        const double orr = c * dr + s * di;
        const double oi = c * di - s * dr;
        x[0] = er - oi;
        x[1] = ei + orr;
        y[0] = er + oi;
        y[1] = orr - ei;
    }
    const double sum = a[0];
    const double alternating = a[1];
    a[0] = 0.5 * (sum + alternating);
    a[1] = 0.5 * (sum - alternating);
}

} // namespace

void rdft(int n, int direction, double* a, int* ip, double* w)
{
    if (n >= 4 && n > ip[0])
    {
        BuildCosineTable(n, w);
        ip[0] = n;
        ip[1] = n / 4 + 1;
    }
    const int tableLength = ip[0];
    if (direction >= 0)
    {
        ComplexTransform(a, n / 2, 1.0, w, tableLength);
        SpectrumFromHalfLength(a, n, w, tableLength);
    }
    else
    {
        HalfLengthFromSpectrum(a, n, w, tableLength);
        ComplexTransform(a, n / 2, -1.0, w, tableLength);
    }
}

} // namespace Morvo::Math
