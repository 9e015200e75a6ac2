/*
 * Converts between angles, rotation matrices, window positions and scene points. RotationMatrix
 * and AnglesFromMatrix rely on the same element layout and signs, so a change in one needs the
 * matching change in the other. The functions share no state and need no current OpenGL context,
 * since gluUnProject is plain arithmetic.
 */
#include "opengl/ViewMath.h"

#include <GL/glew.h>
#include <GL/glu.h>

#include <cmath>

namespace Morvo::GUI::OpenGL
{

namespace
{

const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

Matrix4f Identity()
{
    return Matrix4f{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4f Multiply(const Matrix4f& l, const Matrix4f& r)
{
    Matrix4f out{};
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += l[k * 4 + row] * r[col * 4 + k];
            out[col * 4 + row] = sum;
        }
    return out;
}

} // namespace

float DegreesToRadians(float degrees)
{
    return float(double(degrees) * kPi * (1.0 / 180.0));
}

float RadiansToDegrees(float radians)
{
    return float(double(radians) * 180.0 * kInvPi);
}

// The signs run against the right-hand rule: rz = 90° takes the x axis to -y.
Matrix4f RotationMatrix(float rx, float ry, float rz)
{
    Matrix4f a = Identity(), b = Identity(), c = Identity();
    a[5] = std::cos(rx);
    a[6] = -std::sin(rx);
    a[9] = std::sin(rx);
    a[10] = std::cos(rx);
    b[0] = std::cos(ry);
    b[2] = std::sin(ry);
    b[8] = -std::sin(ry);
    b[10] = std::cos(ry);
    c[0] = std::cos(rz);
    c[1] = -std::sin(rz);
    c[4] = std::sin(rz);
    c[5] = std::cos(rz);
    return Multiply(Multiply(a, b), c);
}

Angles AnglesFromMatrix(const Matrix4f& m)
{
    Angles angles;
    const float s = m[8];
    if (s == -1.0f || s == 1.0f)
    {
        // With cos ry at zero, rx and rz turn about the same axis and only their combination can
        // be read back, so rx takes all of it. For s = -1, rx = 50° and rz = 20° return as 30° and
        // 0.
        angles.rz = 0;
        angles.ry = float(-s * kPi * 0.5);
        angles.rx = std::atan2(-s * m[1], -s * m[2]);
        return angles;
    }
    // NaN from a broken binding stays NaN instead of reaching asin's domain
    // error path with a value past ±1.
    angles.ry = -std::asin(std::fmax(-1.0f, std::fmin(1.0f, s)));
    const float k = std::cos(angles.ry) < 0 ? -1.0f : 1.0f;
    // Here m[9] and m[10] are sin rx and cos rx, both times cos ry, which cancels in atan2.
    angles.rx = std::atan2(m[9] * k, m[10] * k);
    angles.rz = std::atan2(m[4] * k, m[0] * k);
    return angles;
}

Vector3f SpherePoint(float px, float py, float cx, float cy, int w, int h)
{
    const float a = (px - cx) * 2.0f / float(w - 1);
    const float b = (py - cy) * -2.0f / float(h - 1);
    // Outside the ball z stays 0 and the division pulls the point to the rim: a = 3, b = 4 gives
    // (0.6, 0.8, 0).
    const float rest = 1.0f - a * a - b * b;
    const float z = rest > 0 ? std::sqrt(rest) : 0.0f;
    const float length = std::sqrt(a * a + b * b + z * z);
    if (!(length > kTinyLength))
        return Vector3f{};
    return Vector3f{a / length, b / length, z / length};
}

Vector3f ProjectOnPlane(double px, double py, float tz, const double* projection, const int* viewport)
{
    double nx = 0, ny = 0, nz = 0, fx = 0, fy = 0, fz = 0;
    // Depths 0 and 1 give the ends of the ray. If their z are -1 and -11, the plane tz = -6 is met
    // at t = 0.5. GLU counts py upwards from the bottom.
    gluUnProject(px, py, 0, kIdentity, projection, viewport, &nx, &ny, &nz);
    gluUnProject(px, py, 1, kIdentity, projection, viewport, &fx, &fy, &fz);
    if (nz == fz)
        return Vector3f{0, 0, tz};
    const float t = float((nz - tz) / (nz - fz));
    return Vector3f{float((fx - nx) * t + nx), float((fy - ny) * t + ny), tz};
}

} // namespace Morvo::GUI::OpenGL
