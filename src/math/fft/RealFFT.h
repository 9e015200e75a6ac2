#pragma once

namespace Morvo::Math
{

// In-place discrete Fourier transform of n real samples, n a power of two and
// at least 2. Unscaled, O(n log n), no allocation, no state of its own.
//
// Forward (direction >= 0), with R[k] = sum over j of a[j] cos(2 pi j k / n)
// and I[k] = sum over j of a[j] sin(2 pi j k / n) (the positive sine):
//   a[0] = R[0], a[1] = R[n / 2], a[2k] = R[k], a[2k + 1] = I[k] for 0 < k < n / 2.
// Inverse (direction < 0) takes that layout back to the samples times n / 2.
//
// ip and w are the caller's work arrays: ip of at least 2 + sqrt(n / 2) ints,
// w of at least n / 2 doubles. ip[0] records the longest transform the
// cosine table in w serves; set ip[0] = 0 before the first call with new
// arrays, and after anything else wrote to them, to have the table rebuilt.
// A table serves every shorter transform; a longer one rebuilds it. Calls
// sharing ip and w must not overlap. Nothing is checked: other sizes or
// smaller arrays give undefined results.
void rdft(int n, int direction, double* a, int* ip, double* w);

} // namespace Morvo::Math
