/*
 * Checks the in-place real transform rdft against exact small cases, known signals and a slow
 * direct sum. WorkArrays holds the ip and w tables that rdft keeps between calls, so some tests
 * reuse one object to see the tables shared, extended or rebuilt. The inverse does not scale its
 * output, so a round trip has to be multiplied by 2 / n.
 */
#include "math/fft/RealFFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <vector>

using Morvo::Math::rdft;

namespace
{

// Work arrays of the sizes callers keep: ip of trunc(sqrt(n)) + 2 entries, w
// of n / 2 (the minimum), with ip[0] = 0 so the first call builds the tables.
struct WorkArrays
{
    std::vector<int> ip;
    std::vector<double> w;

    // For n = 1024 this gives 34 entries in ip and 512 in w; for n = 2 it gives 3 and 1.
    explicit WorkArrays(int n)
        : ip(static_cast<int>(std::sqrt(static_cast<float>(n))) + 2, 0), w(static_cast<size_t>(n / 2), 0.0)
    {
    }
    void Forward(std::vector<double>& a)
    {
        rdft(static_cast<int>(a.size()), 1, a.data(), ip.data(), w.data());
    }
};

// The packed forward layout computed term by term in long double.
std::vector<double> NaiveSpectrum(const std::vector<double>& a)
{
    const size_t n = a.size();
    std::vector<double> packed(n);
    // For real input the bins above n / 2 mirror the lower ones, so n numbers hold the whole
    // spectrum. Bins 0 and n / 2 have no imaginary part, which leaves packed[1] free for the real
    // part of bin n / 2.
    for (size_t k = 0; k <= n / 2; ++k)
    {
        long double re = 0.0L;
        long double im = 0.0L;
        for (size_t j = 0; j < n; ++j)
        {
            // Taking j * k modulo n keeps the angle within one turn, where cos and sin lose less
            // precision.
            const long double angle = 2.0L * std::numbers::pi_v<long double> * ((j * k) % n) / n;
            re += a[j] * std::cos(angle);
            im += a[j] * std::sin(angle);
        }
        if (k == 0)
            packed[0] = static_cast<double>(re);
        else if (k == n / 2)
            packed[1] = static_cast<double>(re);
        else
        {
            packed[2 * k] = static_cast<double>(re);
            packed[2 * k + 1] = static_cast<double>(im);
        }
    }
    return packed;
}

std::vector<double> RandomSignal(int n, unsigned seed)
{
    // The fixed seed makes the signal repeatable, so calling this again with the same arguments
    // recreates an input that a transform has overwritten.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> sample(-1.0, 1.0);
    std::vector<double> a(static_cast<size_t>(n));
    for (double& x : a)
        x = sample(random);
    return a;
}

// A failed ASSERT returns from this helper only; the calling test goes on.
void ExpectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        ASSERT_NEAR(actual[i], expected[i], tolerance) << "n " << actual.size() << ", index " << i;
}

} // namespace

TEST(RealFFTTest, SmallestLengthsGiveExactPackedLayout)
{
    // The sum 3 + 5 = 8 and the difference 3 - 5 = -2 are the whole spectrum for n = 2.
    WorkArrays work2(2);
    std::vector<double> a2 = {3.0, 5.0};
    work2.Forward(a2);
    EXPECT_EQ(a2, (std::vector<double>{8.0, -2.0}));

    WorkArrays work4(4);
    std::vector<double> a4 = {1.0, 2.0, 4.0, 8.0};
    work4.Forward(a4);
    // Sum, alternating sum, R[1] = x0 - x2, I[1] = x1 - x3 (positive sine).
    EXPECT_EQ(a4, (std::vector<double>{15.0, -5.0, -3.0, -6.0}));
}

TEST(RealFFTTest, ImpulseAndConstantGiveFlatAndSingleBinSpectra)
{
    const int n = 64;
    WorkArrays work(n);
    std::vector<double> impulse(n, 0.0);
    impulse[0] = 1.0;
    work.Forward(impulse);
    std::vector<double> flat(n, 0.0);
    flat[0] = flat[1] = 1.0;
    for (int k = 1; k < n / 2; ++k)
        flat[2 * k] = 1.0;
    ExpectNear(impulse, flat, 1e-15);

    std::vector<double> constant(n, 0.25);
    // The tables built for the impulse serve this second call. The constant lands in bin 0 alone,
    // as 64 * 0.25 = 16.
    work.Forward(constant);
    std::vector<double> single(n, 0.0);
    single[0] = 0.25 * n;
    ExpectNear(constant, single, 1e-14);
}

TEST(RealFFTTest, MatchesNaiveTransformForSeveralLengths)
{
    for (int n = 8; n <= 2048; n *= 2)
    {
        WorkArrays work(n);
        std::vector<double> a = RandomSignal(n, static_cast<unsigned>(n));
        const std::vector<double> expected = NaiveSpectrum(a);
        work.Forward(a);
        // The tolerance grows with n, from 8e-12 at 8 to about 2e-9 at 2048, because longer sums
        // gather more rounding error.
        ExpectNear(a, expected, 1e-12 * n);
    }
}

TEST(RealFFTTest, SineOfBinKLandsInImaginaryPartWithPositiveSign)
{
    const int n = 32;
    const int k = 3;
    std::vector<double> a(n);
    for (int j = 0; j < n; ++j)
        a[j] = std::sin(2.0 * std::numbers::pi * j * k / n);
    WorkArrays work(n);
    work.Forward(a);
    // Bin 3 sits in a[6] and a[7], and a unit sine gives n / 2 = 16 in the imaginary slot.
    EXPECT_NEAR(a[2 * k + 1], n / 2.0, 1e-12);
    EXPECT_NEAR(a[2 * k], 0.0, 1e-12);
}

TEST(RealFFTTest, InverseReturnsSamplesScaledByHalfTheLength)
{
    for (int n : {2, 4, 8, 512})
    {
        WorkArrays work(n);
        const std::vector<double> original = RandomSignal(n, 99);
        std::vector<double> a = original;
        work.Forward(a);
        rdft(n, -1, a.data(), work.ip.data(), work.w.data());
        // The round trip returns each sample times n / 2, which is 256 for n = 512 and 1 for n =
        // 2.
        for (double& x : a)
            x *= 2.0 / n;
        ExpectNear(a, original, 1e-13);
    }
}

TEST(RealFFTTest, TablesServeShorterLengthsAndGrowForLongerOnes)
{
    WorkArrays work(1024);
    // The order matters: 256 comes first, 1024 then needs larger tables, and 16 and 512 run on
    // tables made for a longer length. The arrays are sized for 1024, the longest of them.
    for (int n : {256, 1024, 16, 512})
    {
        std::vector<double> a = RandomSignal(n, 5);
        const std::vector<double> expected = NaiveSpectrum(a);
        rdft(n, 1, a.data(), work.ip.data(), work.w.data());
        ExpectNear(a, expected, 1e-12 * n);
    }
}

TEST(RealFFTTest, ResettingIpZeroRebuildsTables)
{
    WorkArrays work(1024);
    std::vector<double> warmUp = RandomSignal(1024, 1);
    work.Forward(warmUp);

    // After a size change to 256 the caller resets ip[0]; the tables must be
    // rebuilt even over contents that no longer hold them.
    std::fill(work.w.begin(), work.w.end(), 12345.0);
    work.ip[0] = 0;
    std::vector<double> a = RandomSignal(256, 2);
    std::vector<double> fresh = a;
    work.Forward(a);

    WorkArrays freshWork(256);
    freshWork.Forward(fresh);
    // The comparison is exact: tables rebuilt in the larger, overwritten arrays must give the same
    // bits as tables built in new ones.
    EXPECT_EQ(a, fresh);
    ExpectNear(a, NaiveSpectrum(RandomSignal(256, 2)), 1e-12 * 256);
}
