// The engine's math types and helpers. Every result is a float (binary32) so
// that components accumulate exactly what the game's numbers assume.
//
// Conventions: X right, Y up, Z forward. Angles handed to components are in
// degrees. Quaternions are (x, y, z, w); p * q applies q first. Euler angles
// E(x, y, z) = Ry(y) * Rx(x) * Rz(z); readings are normalised to [0, 360).
#pragma once

#include <cmath>
#include <cstdint>

namespace rk {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDeg2Rad = kPi / 180.0f;
constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3& operator+=(Vec3 o) { x += o.x; y += o.y; z += o.z; return *this; }
    Vec3& operator-=(Vec3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
    Vec3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
    constexpr bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    Vec3 normalized() const;  // zero vector stays zero

    static constexpr Vec3 zero() { return {0, 0, 0}; }
    static constexpr Vec3 one() { return {1, 1, 1}; }
    static constexpr Vec3 up() { return {0, 1, 0}; }
    static constexpr Vec3 forward() { return {0, 0, 1}; }
    static constexpr Vec3 right() { return {1, 0, 0}; }
};
constexpr Vec3 operator*(float s, Vec3 v) { return v * s; }
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
float distance(Vec3 a, Vec3 b);

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    constexpr Quat() = default;
    constexpr Quat(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr bool operator==(const Quat&) const = default;

    static constexpr Quat identity() { return {0, 0, 0, 1}; }
    // A turn of `degrees` about the (normalised) axis.
    static Quat axisAngle(Vec3 axis, float degrees);
    // E(x, y, z) = Ry(y) * Rx(x) * Rz(z), in degrees; any real values.
    static Quat euler(float x, float y, float z);
    static Quat euler(Vec3 e) { return euler(e.x, e.y, e.z); }

    // The Euler reading of this rotation, each angle in [0, 360).
    Vec3 eulerAngles() const;
    Quat inverse() const;     // conjugate of the normalised quaternion
    Quat normalized() const;
};
// Inline: transforms compose these on every world reading.
inline Quat Quat::normalized() const {
    float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (!(n > 0) || !std::isfinite(n)) return identity();
    return {x / n, y / n, z / n, w / n};
}
inline Quat Quat::inverse() const {
    Quat n = normalized();
    return {-n.x, -n.y, -n.z, n.w};
}
// p * q applies q first; the sign produced by composition is kept.
inline Quat operator*(Quat p, Quat q) {
    return {
        p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y,
        p.w * q.y + p.y * q.w + p.z * q.x - p.x * q.z,
        p.w * q.z + p.z * q.w + p.x * q.y - p.y * q.x,
        p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z,
    };
}
inline Vec3 operator*(Quat q, Vec3 v) {
    Vec3 u{q.x, q.y, q.z};
    Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}
inline float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
// Angle between two rotations in degrees.
float angle(Quat a, Quat b);

// 3x3 rotation matrix, m[row][col]; columns are the images of the unit axes.
struct Mat3 {
    float m[3][3];
    static Mat3 fromQuat(Quat q);
    Quat toQuat() const;
};

// Look rotation: forward = f normalised, right = normalise(up x f),
// up' = forward x right. Zero f gives identity; f parallel to up keeps yaw of
// the world forward (identity yaw).
Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());

// Shorter arc, t clamped to 0..1.
Quat slerp(Quat a, Quat b, float t);
Quat slerpUnclamped(Quat a, Quat b, float t);
Quat rotateTowards(Quat from, Quat to, float maxDegrees);

// Scalars.
float clamp(float v, float lo, float hi);
float clamp01(float v);
int clampInt(int v, int lo, int hi);
float lerp(float a, float b, float t);           // t clamped to 0..1
float lerpUnclamped(float a, float b, float t);
float inverseLerp(float a, float b, float v);
Vec3 lerp(Vec3 a, Vec3 b, float t);
Color lerp(Color a, Color b, float t);
// d = (b - a) put into [0, 360), minus 360 if above 180; a + d * clamp01(t).
float lerpAngle(float a, float b, float t);
// Within one step of the goal the result is the goal exactly.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);
float moveTowardsAngle(float current, float target, float maxDelta);
// Shortest signed difference from a to b, in (-180, 180].
float deltaAngle(float a, float b);
// t - floor(t / length) * length
float repeat(float t, float length);
// length - |repeat(t, 2 length) - length|
float pingPong(float t, float length);
// Wrap once by `wrap` (add when below -wrap, then subtract when above wrap),
// then clamp to [min, max]. The orbit cameras use 360 and 720.
float clampAngle(float angle, float min, float max, float wrap);
// Angle into [0, 360); a value rounding to 360 reads 0.
float normalizeAngle(float degrees);
// C fmod: keeps the dividend's sign.
float fmodf_keep(float a, float b);
float sign(float v);  // 1 for v >= 0, else -1
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime);

}  // namespace rk
