#pragma once

#include <array>

namespace Morvo::GUI::OpenGL
{

// Camera arithmetic of the 3D view. Matrices are OpenGL's column-major
// 4 × 4 (element m[col × 4 + row]).
using Matrix4f = std::array<float, 16>;

struct Vector3f
{
    float x = 0;
    float y = 0;
    float z = 0;
};

struct Angles
{
    float rx = 0;
    float ry = 0;
    float rz = 0;
};

constexpr double kPi = 3.141592653589793;
constexpr double kInvPi = 0.3183098861837907;
// Shorter axes and sphere vectors count as none.
constexpr float kTinyLength = 4.37114e-5f;

float DegreesToRadians(float degrees);
float RadiansToDegrees(float radians);

// A · B · C of the rotations about x, y and z by the angles in radians.
Matrix4f RotationMatrix(float rx, float ry, float rz);
// The angles that rebuild the rotation part of m.
Angles AnglesFromMatrix(const Matrix4f& m);

// The point (window coordinates, y down) on the unit trackball sphere
// around centre for a widget of w × h (both above 1); (0, 0, 0) at the
// centre of a flat ball.
Vector3f SpherePoint(float px, float py, float cx, float cy, int w, int h);

// The window point on the plane z = tz of the scene, through the inverse of
// the projection (column-major doubles) and the viewport.
Vector3f ProjectOnPlane(double px, double py, float tz, const double* projection, const int* viewport);

} // namespace Morvo::GUI::OpenGL
