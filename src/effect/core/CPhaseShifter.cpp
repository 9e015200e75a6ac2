/*
 * Computes the coefficients of a variable-order all-pass cascade whose per-sample work is done by
 * the base class. Update limits order and angle, lets the base choose the sections for that order,
 * and then replaces their coefficients. SetChannels and the copy constructor reserve room for the
 * highest order beforehand.
 */
#include "effect/core/CPhaseShifter.h"

#include <algorithm>
#include <cmath>

namespace PluginsFilters
{

CPhaseShifter::CPhaseShifter() : Base(0, MaxOrder)
{
    Update(0.0, 0.0);
}

CPhaseShifter::CPhaseShifter(const CPhaseShifter& other)
    : Base(other), m_order(other.m_order), m_omega(other.m_omega)
{
    // Copied arrays are only as large as their contents.
    ReserveRoom();
}

void CPhaseShifter::ReserveRoom()
{
    sections.SetCapacity(MaxOrder / 2);
    for (int c = 0; c < channels.GetCount(); ++c)
        channels[c].sections.SetCapacity(MaxOrder / 2);
}

void CPhaseShifter::SetChannels(int count)
{
    count = std::max(count, 0);
    channels.SetCount(count);
    channels.SetCapacity(count);
    SetOrder(MaxOrder);
    // SetOrder left every section active: back to the current order.
    Update(m_order, m_omega);
}

void CPhaseShifter::Update(double order, double omega)
{
    m_order = order > 0.0 ? std::min(order, static_cast<double>(MaxOrder)) : 0.0;
    m_omega = omega > 0.0 ? std::min(omega, 0.999 * kPi) : 0.0;
    SetFractionalOrder(m_order);
    ComputeAllPass(m_omega);
}

void CPhaseShifter::ComputeAllPass(double w)
{
    const double s = std::sin(w);
    const double c = std::cos(w);
    for (int k = 0; k < sections.GetCount(); ++k)
    {
        // This is sin(w) / 2Q for section k. The numerator below mirrors the denominator, which
        // leaves the magnitude at one and turns only the phase.
        const double alpha = std::sin(poleAngleStep * (k + 0.5)) * s;
        const double g = 1.0 + alpha;
        Morvo::Audio::DSP::Algorithm::TSectionCoefficients<double>& section = sections[k];
        section.b0 = (1.0 - alpha) / g;
        section.b1 = -2.0 * c / g;
        section.b2 = (1.0 / g) * g;
        section.a1 = -section.b1;
        section.a2 = -section.b0;
    }
    // With t = tan(w / 2) = s / (1 + c) this is (t - 1) / (t + 1); at w = pi / 2 it is 0, a plain
    // one-sample delay.
    const double a = (s - c - 1.0) / (s + c + 1.0);
    firstOrderB0 = a;
    firstOrderB1 = 1.0;
    firstOrderA1 = -a;
}

} // namespace PluginsFilters
