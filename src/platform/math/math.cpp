// Everything here computes in float, except inside the Euler reading (see
// there). Where a textbook formula loses precision (readings near the pole,
// small angles between rotations) an algebraically equal form is used.
#include "platform/math/math.h"

#include <algorithm>
#include <cmath>

namespace rk {

namespace {

struct SinCos {
    float s, c;
};

// Sine and cosine of an angle in degrees. Reducing in degrees is exact in
// float, so multiples of 90 give exact zeros and large angles lose nothing
// before the conversion to radians.
SinCos sinCosDeg(float degrees) {
    float r = std::remainder(degrees, 360.0f);  // exact, in [-180, 180]
    if (std::isnan(r)) return {r, r};           // infinite or NaN input
    float quarter = std::nearbyint(r / 90.0f);  // -2..2
    float rest = r - quarter * 90.0f;           // exact, in [-45, 45]
    float s, c;
    if (std::fabs(rest) == 45.0f) {
        // Equal by construction, so a pitch of exactly 90 sits on the pole.
        c = 0.70710678f;
        s = std::copysign(c, rest);
    } else {
        float rad = rest * kDeg2Rad;
        s = std::sin(rad);
        c = std::cos(rad);
    }
    switch (static_cast<int>(quarter)) {
        case 1: return {c, -s};
        case -1: return {-c, s};
        case 2: case -2: return {-s, -c};
        default: return {s, c};
    }
}

// A reading is taken as on the pole when |cos a - sin a| (or |cos a + sin a|)
// is below this, about 2e-5 degrees of pitch: float rounding of a rotation
// written at exactly 90. Giving z to y there moves the rotation by at most
// four times this in radians.
constexpr float kEulerPoleTolerance = 2.5e-7f;

}  // namespace

// ---------------------------------------------------------------- vectors

Vec3 Vec3::normalized() const {
    float len = length();
    if (len > 0 && std::isfinite(len)) return *this / len;
    // Squares underflowed or overflowed: rescale by the largest component.
    float m = std::max({std::fabs(x), std::fabs(y), std::fabs(z)});
    if (!(m > 0) || !std::isfinite(m)) return zero();
    Vec3 s = *this / m;
    return s / s.length();
}

float distance(Vec3 a, Vec3 b) { return (a - b).length(); }

// ------------------------------------------------------------ quaternions

Quat Quat::axisAngle(Vec3 axis, float degrees) {
    Vec3 u = axis.normalized();
    SinCos h = sinCosDeg(degrees * 0.5f);
    return {u.x * h.s, u.y * h.s, u.z * h.s, h.c};
}

Quat Quat::euler(float x, float y, float z) {
    // Ry(y) * Rx(x) * Rz(z), multiplied out.
    SinCos hx = sinCosDeg(x * 0.5f), hy = sinCosDeg(y * 0.5f), hz = sinCosDeg(z * 0.5f);
    return {
        hy.c * hx.s * hz.c + hy.s * hx.c * hz.s,
        hy.s * hx.c * hz.c - hy.c * hx.s * hz.s,
        hy.c * hx.c * hz.s - hy.s * hx.s * hz.c,
        hy.c * hx.c * hz.c + hy.s * hx.s * hz.s,
    };
}

// For q = E(x, y, z) with half angles a, b, c of x, y, z:
//   w + x = (cos a + sin a) cos(b - c),  y - z = (cos a + sin a) sin(b - c)
//   w - x = (cos a - sin a) cos(b + c),  y + z = (cos a - sin a) sin(b + c)
// These give the same angles as the matrix formulas x = asin(-m12),
// y = atan2(m02, m22), z = atan2(m10, m11), but stay well conditioned near
// the pole, where the matrix entries for y and z shrink to rounding noise.
// The work is in double and only the three readings are rounded to float:
// readings are written back by the joint stops, and float intermediates
// would spend most of the 1e-4 degree budget before the readings' own
// rounding.
Vec3 Quat::eulerAngles() const {
    constexpr double kToDeg = 180.0 / 3.14159265358979323846;
    double p = double(w) + x, pd = double(y) - z;
    double m = double(w) - x, ms = double(y) + z;
    double A = p * p + pd * pd;  // 1 + sin x, times the squared norm
    double B = m * m + ms * ms;  // 1 - sin x, times the squared norm
    double diff = 2.0 * std::atan2(pd, p) * kToDeg;  // y - z
    double sum = 2.0 * std::atan2(ms, m) * kToDeg;   // y + z
    double pole = double(kEulerPoleTolerance) * kEulerPoleTolerance * (A + B) * 0.5;
    double ex, ey, ez;
    if (B <= pole && A > 0) {
        // Pitch +90: only y - z is defined; the rule gives it all to yaw.
        ex = 90.0, ey = diff, ez = 0.0;
    } else if (A <= pole && B > 0) {
        // Pitch -90: only y + z is defined.
        ex = -90.0, ey = sum, ez = 0.0;
    } else {
        ex = std::atan2((A - B) * 0.5, std::sqrt(A) * std::sqrt(B)) * kToDeg;
        ey = (sum + diff) * 0.5;
        ez = (sum - diff) * 0.5;
    }
    auto reading = [](double d) {
        d = std::fmod(d, 360.0);
        return normalizeAngle(static_cast<float>(d < 0 ? d + 360.0 : d));
    };
    return {reading(ex), reading(ey), reading(ez)};
}

float angle(Quat a, Quat b) {
    // From the relative rotation rather than acos(dot): acos is useless for
    // the small angles that tolerance checks care about.
    Quat r = a.inverse() * b.normalized();
    float s = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    return 2.0f * std::atan2(s, std::fabs(r.w)) * kRad2Deg;
}

// ----------------------------------------------------------------- matrix

Mat3 Mat3::fromQuat(Quat q) {
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    float s = n > 0 ? 2.0f / n : 0.0f;
    float xx = q.x * q.x * s, yy = q.y * q.y * s, zz = q.z * q.z * s;
    float xy = q.x * q.y * s, xz = q.x * q.z * s, yz = q.y * q.z * s;
    float wx = q.w * q.x * s, wy = q.w * q.y * s, wz = q.w * q.z * s;
    Mat3 r;
    r.m[0][0] = 1 - (yy + zz); r.m[0][1] = xy - wz;       r.m[0][2] = xz + wy;
    r.m[1][0] = xy + wz;       r.m[1][1] = 1 - (xx + zz); r.m[1][2] = yz - wx;
    r.m[2][0] = xz - wy;       r.m[2][1] = yz + wx;       r.m[2][2] = 1 - (xx + yy);
    return r;
}

Quat Mat3::toQuat() const {
    // Divide by the largest of the four candidates, never by a small one.
    float trace = m[0][0] + m[1][1] + m[2][2];
    Quat q;
    if (trace > 0) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25f * s};
    } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
        float s = std::sqrt(1.0f + m[0][0] - m[1][1] - m[2][2]) * 2.0f;
        q = {0.25f * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s};
    } else if (m[1][1] > m[2][2]) {
        float s = std::sqrt(1.0f + m[1][1] - m[0][0] - m[2][2]) * 2.0f;
        q = {(m[0][1] + m[1][0]) / s, 0.25f * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s};
    } else {
        float s = std::sqrt(1.0f + m[2][2] - m[0][0] - m[1][1]) * 2.0f;
        q = {(m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25f * s, (m[1][0] - m[0][1]) / s};
    }
    return q.normalized();
}

// ----------------------------------------------------------- orientation

Quat lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f == Vec3::zero()) return Quat::identity();
    Vec3 right = cross(up, f);
    float upLen = up.length();
    if (!(right.length() > 1e-6f * upLen)) {
        // Looking along the up hint: keep the yaw of the world forward, so
        // the right axis is the one the world forward would have.
        right = cross(up, Vec3::forward());
        if (!(right.length() > 1e-6f * upLen)) right = Vec3::right();
    }
    right = right.normalized();
    Vec3 u = cross(f, right);
    Mat3 m;
    m.m[0][0] = right.x; m.m[0][1] = u.x; m.m[0][2] = f.x;
    m.m[1][0] = right.y; m.m[1][1] = u.y; m.m[1][2] = f.y;
    m.m[2][0] = right.z; m.m[2][1] = u.z; m.m[2][2] = f.z;
    return m.toQuat();
}

Quat slerpUnclamped(Quat a, Quat b, float t) {
    if (dot(a, b) < 0) b = {-b.x, -b.y, -b.z, -b.w};
    // Half the angle between a and b on the 4-sphere, exact also when small.
    Quat d{a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    Quat s{a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    float theta = 2.0f * std::atan2(std::sqrt(dot(d, d)), std::sqrt(dot(s, s)));
    float sinTheta = std::sin(theta);
    float wa, wb;
    if (sinTheta < 1e-6f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    Quat r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    return r.normalized();
}

Quat slerp(Quat a, Quat b, float t) { return slerpUnclamped(a, b, clamp01(t)); }

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
    float a = angle(from, to);
    if (a == 0) return to;
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
}

// ---------------------------------------------------------------- scalars

float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
int clampInt(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
float lerp(float a, float b, float t) { return lerpUnclamped(a, b, clamp01(t)); }

float inverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return clamp01((v - a) / (b - a));
}

Vec3 lerp(Vec3 a, Vec3 b, float t) {
    t = clamp01(t);
    return {lerpUnclamped(a.x, b.x, t), lerpUnclamped(a.y, b.y, t), lerpUnclamped(a.z, b.z, t)};
}

Color lerp(Color a, Color b, float t) {
    t = clamp01(t);
    return {lerpUnclamped(a.r, b.r, t), lerpUnclamped(a.g, b.g, t), lerpUnclamped(a.b, b.b, t),
            lerpUnclamped(a.a, b.a, t)};
}

float repeat(float t, float length) {
    // The clamp only absorbs rounding when t / length lands just on an integer.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float pingPong(float t, float length) {
    return length - std::fabs(repeat(t, length * 2.0f) - length);
}

float deltaAngle(float a, float b) {
    float d = repeat(b - a, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}

float lerpAngle(float a, float b, float t) {
    float d = repeat(b - a, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return a + d * clamp01(t);
}

float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + sign(target - current) * maxDelta;
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
    Vec3 d = target - current;
    float sq = d.sqrLength();
    if (sq == 0 || (maxDelta >= 0 && sq <= maxDelta * maxDelta)) return target;
    return current + d / std::sqrt(sq) * maxDelta;
}

float moveTowardsAngle(float current, float target, float maxDelta) {
    float d = deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    return moveTowards(current, current + d, maxDelta);
}

float clampAngle(float angle, float min, float max, float wrap) {
    if (angle < -wrap) angle += wrap;
    if (angle > wrap) angle -= wrap;
    return clamp(angle, min, max);
}

float normalizeAngle(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r = 0.0f;
    return r + 0.0f;  // no -0 readings
}

float fmodf_keep(float a, float b) { return std::fmod(a, b); }

float sign(float v) { return v >= 0 ? 1.0f : -1.0f; }

float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // Critically damped spring, exact for a constant target and integrated
    // with a rational approximation of exp(-omega * dt).
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float goal = target;
    float maxChange = maxSpeed * smoothTime;
    float change = clamp(current - target, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    if ((goal - current > 0.0f) == (out > goal)) {
        // Overshot (or already there): stop on the goal. The velocity is
        // (out - goal) / dt = 0, written directly so dt = 0 gives no NaN.
        out = goal;
        velocity = 0.0f;
    }
    return out;
}

}  // namespace rk
