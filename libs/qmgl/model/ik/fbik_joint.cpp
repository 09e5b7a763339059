#include "qmgl/model/ik/fbik_joint.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/trig.h"

namespace qmgl {
namespace {

using Math::Matrix44;
using Math::Quaternion;
using Math::Vector4;

constexpr float kTwoPi = 6.28318530717959f;
constexpr float kTwoOverPi = 0.63661975f;
// The smallest vector length the reference error takes as an axis.
constexpr float kReferenceAxisEpsilon = 1.0e-14f;

// Limit parameter slots.
enum : int32_t {
    kHingeLower = 0,
    kHingeUpper = 1,
    kUniversalZLower = 0,
    kUniversalZUpper = 1,
    kUniversalXLower = 2,
    kUniversalXUpper = 3,
    kBallRadiusPlusZ = 0,
    kBallRadiusMinusZ = 1,
    kBallRadiusMinusY = 2,
    kBallRadiusPlusY = 3,
    kBallTwistLower = 4,  // {centre, +z, -z, -y, +y}
    kBallTwistUpper = 9,
};
// Twist table entries after the centre.
enum : int32_t { kTwistPlusZ = 1, kTwistMinusZ = 2, kTwistMinusY = 3, kTwistPlusY = 4 };

Quaternion Multiply(const Quaternion& a, const Quaternion& b) { return Math::QuaternionMultiply(a, b); }
Quaternion Conjugate(const Quaternion& q) { return Math::QuaternionConjugate(q); }

Quaternion Normalize(const Quaternion& q)
{
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return length > 0.0f ? Quaternion{q.x / length, q.y / length, q.z / length, q.w / length} : Quaternion{0, 0, 0, 1};
}

Vector4 Rotate(const Quaternion& q, const Vector4& v)
{
    Vector4 out;
    Math::QuaternionRotateVector(&out, q, Vector4{v.x, v.y, v.z, 0.0f});
    out.w = 0.0f;
    return out;
}

Matrix44 MatrixOf(const Quaternion& q)
{
    Matrix44 m;
    Math::MatrixFromQuaternion(&m, q);
    return m;
}

Vector4 Add(const Vector4& a, const Vector4& b) { return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, 0.0f}; }
Vector4 Cross(const Vector4& a, const Vector4& b)
{
    return Vector4{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}
float JointDot(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float Length(const Vector4& v) { return std::sqrt(JointDot(v, v)); }
Vector4 UnitOrZero(const Vector4& v)
{
    const float length = Length(v);
    return length > 0.0f ? Vector4{v.x / length, v.y / length, v.z / length, 0.0f} : Vector4{0, 0, 0, 0};
}
float Clamp1(float v) { return v < -1.0f ? -1.0f : v > 1.0f ? 1.0f : v; }

Quaternion AboutAxis(const Vector4& axis, float angle)
{
    const float s = std::sin(angle * 0.5f);
    return Quaternion{axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
}

// Limits the violated values to a joint length of 20 pi together.
void ClampViolated(float* values, const uint8_t* flags, int32_t count)
{
    float squared = 0.0f;
    for (int32_t i = 0; i < count; ++i)
        squared += flags[i] != 0 ? values[i] * values[i] : 0.0f;
    const float length = std::sqrt(squared);
    if (length <= kFbIkLimitVelocityClamp)
        return;
    const float k = kFbIkLimitVelocityClamp / length;
    for (int32_t i = 0; i < count; ++i)
        values[i] *= flags[i] != 0 ? k : 1.0f;
}

class CFbIkHingeJoint final : public CFbIkJoint {
public:
    CFbIkHingeJoint(const S_FBIK_LINK_DESC& desc, const S_POSE_JOINT& joint, const S_POSE_JOINT& parent)
        : CFbIkJoint(desc, joint, parent)
    {
    }
    int32_t GetObjectSize() const override { return 208; }
    int32_t GetDofCount() const override { return 1; }
    int32_t LocalAxes(const S_POSE_JOINT& local, Vector4* axes, bool* rotational) const override
    {
        axes[0] = Rotate(local.rotation, m_childMatrix.r[2]);
        rotational[0] = true;
        return 1;
    }
    void AxisOnly(const S_POSE_JOINT& joint, const S_POSE_JOINT&, int32_t, Vector4* axis) const override
    {
        *axis = Rotate(joint.rotation, m_childMatrix.r[2]);
    }
    void Integrate(const S_POSE_JOINT& local, const float* dof, Vector4* linear, Vector4* angular, bool* hasLinear,
                   bool* hasAngular) const override
    {
        *angular = Rotate(Multiply(local.rotation, m_childFrame), Vector4{0, 0, dof[0], 0});
        *hasAngular = std::fabs(dof[0]) > kFbIkAngleEpsilon;
        *linear = Vector4{0, 0, 0, 0};
        *hasLinear = false;
    }
    void LocalVelocities(const float* dof, Vector4* linear, Vector4* angular, bool* hasLinear,
                         bool* hasAngular) const override
    {
        *angular = Vector4{0, 0, dof[0], 0};
        *hasAngular = std::fabs(dof[0]) > kFbIkAngleEpsilon;
        *linear = Vector4{0, 0, 0, 0};
        *hasLinear = false;
    }
    bool ConstrainModel(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent, Quaternion* correction) const override
    {
        const Quaternion pf = Multiply(parent.rotation, m_parentFrame);
        return TiltCorrection(RelativeMatrix(joint, parent), pf, false, correction);
    }
    bool ConstrainLocal(const S_POSE_JOINT& local, Quaternion* correction) const override
    {
        const Matrix44 m = MatrixOf(Multiply(Multiply(Conjugate(m_parentFrame), local.rotation), m_childFrame));
        return TiltCorrection(m, m_parentFrame, true, correction);
    }
    bool EvaluateLimits(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent, float gain, float step,
                        bool clamp) override
    {
        const Matrix44 m = RelativeMatrix(joint, parent);
        const float a = std::atan2(m.r[0].y, m.r[0].x);
        float value = 0.0f;
        const bool violated = FbIkAngleLimitCheck(a, m_limits.values[kHingeLower], m_limits.values[kHingeUpper], &value);
        value = Scale(value, violated, gain, step);
        if (violated && clamp)
            value = value > kFbIkLimitVelocityClamp ? kFbIkLimitVelocityClamp
                    : value < -kFbIkLimitVelocityClamp ? -kFbIkLimitVelocityClamp
                                                        : value;
        m_values[0] = value;
        m_flags[0] = violated ? 1 : 0;
        m_violatedCount = violated ? 1 : 0;
        return violated;
    }

private:
    // The rotation that turns the hinge axis (row 2) back onto z.
    static bool TiltCorrection(const Matrix44& m, const Quaternion& frame, bool local, Quaternion* correction)
    {
        const Vector4 z = m.r[2];
        const float angle = std::acos(Clamp1(z.z));
        if (angle < kFbIkAngleEpsilon)
            return false;
        const Vector4 cross = Cross(z, Vector4{0, 0, 1, 0});
        if (Length(cross) < (local ? kFbIkAngleEpsilon : 0.0f) || Length(cross) == 0.0f)
            return false;
        *correction = AboutAxis(Rotate(frame, UnitOrZero(cross)), angle);
        return true;
    }
};

class CFbIkUniversalJoint final : public CFbIkJoint {
public:
    CFbIkUniversalJoint(const S_FBIK_LINK_DESC& desc, const S_POSE_JOINT& joint, const S_POSE_JOINT& parent)
        : CFbIkJoint(desc, joint, parent)
    {
    }
    int32_t GetObjectSize() const override { return 224; }
    int32_t GetDofCount() const override { return 2; }
    int32_t LocalAxes(const S_POSE_JOINT& local, Vector4* axes, bool* rotational) const override
    {
        axes[0] = Rotate(local.rotation, m_childMatrix.r[0]);
        axes[1] = Rotate(m_parentFrame, Vector4{0, 0, 1, 0});
        rotational[0] = rotational[1] = true;
        return 2;
    }
    void AxisOnly(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent, int32_t j, Vector4* axis) const override
    {
        if (j == 0)
            *axis = Rotate(joint.rotation, m_childMatrix.r[0]);
        else if (j == 1)
            *axis = Rotate(Multiply(parent.rotation, m_parentFrame), Vector4{0, 0, 1, 0});
    }
    void Integrate(const S_POSE_JOINT& local, const float* dof, Vector4* linear, Vector4* angular, bool* hasLinear,
                   bool* hasAngular) const override
    {
        *angular = Add(Rotate(Multiply(local.rotation, m_childFrame), Vector4{dof[0], 0, 0, 0}),
                       Rotate(m_parentFrame, Vector4{0, 0, dof[1], 0}));
        *hasAngular = dof[0] * dof[0] + dof[1] * dof[1] > kFbIkSquaredEpsilon;
        *linear = Vector4{0, 0, 0, 0};
        *hasLinear = false;
    }
    void LocalVelocities(const float* dof, Vector4* linear, Vector4* angular, bool* hasLinear,
                         bool* hasAngular) const override
    {
        *angular = Vector4{dof[0], 0, dof[1], 0};
        *hasAngular = dof[0] * dof[0] + dof[1] * dof[1] > kFbIkSquaredEpsilon;
        *linear = Vector4{0, 0, 0, 0};
        *hasLinear = false;
    }
    bool ConstrainModel(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent, Quaternion* correction) const override
    {
        return PlaneCorrection(RelativeMatrix(joint, parent), Multiply(parent.rotation, m_parentFrame), false,
                               correction);
    }
    bool ConstrainLocal(const S_POSE_JOINT& local, Quaternion* correction) const override
    {
        const Matrix44 m = MatrixOf(Multiply(Multiply(Conjugate(m_parentFrame), local.rotation), m_childFrame));
        return PlaneCorrection(m, m_parentFrame, true, correction);
    }
    bool EvaluateLimits(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent, float gain, float step,
                        bool clamp) override
    {
        float values[2];
        uint8_t flags[2];
        TestLimits(RelativeMatrix(joint, parent), values, flags);
        m_violatedCount = 0;
        for (int32_t i = 0; i < 2; ++i) {
            m_values[i] = Scale(values[i], flags[i] != 0, gain, step);
            m_flags[i] = flags[i];
            m_violatedCount += flags[i];
        }
        if (clamp)
            ClampViolated(m_values, m_flags, 2);
        return m_violatedCount != 0;
    }
    // The two angles of a relative matrix against the limits, unscaled:
    // values and flags [0] for the x rotation, [1] for the z rotation.
    bool TestLimits(const Matrix44& m, float* values, uint8_t* flags) const
    {
        const float az = std::copysign(std::acos(Clamp1(m.r[0].x)), m.r[0].y);
        const bool zOut =
            FbIkAngleLimitCheck(az, m_limits.values[kUniversalZLower], m_limits.values[kUniversalZUpper], &values[1]);
        const Vector4 row = Rotate(AboutAxis(Vector4{0, 0, 1, 0}, -az), m.r[1]);
        const float ax = std::copysign(std::acos(Clamp1(row.y)), row.z);
        const bool xOut =
            FbIkAngleLimitCheck(ax, m_limits.values[kUniversalXLower], m_limits.values[kUniversalXUpper], &values[0]);
        flags[0] = xOut ? 1 : 0;
        flags[1] = zOut ? 1 : 0;
        return xOut || zOut;
    }

private:
    static bool PlaneCorrection(const Matrix44& m, const Quaternion& frame, bool local, Quaternion* correction)
    {
        const Vector4 x = m.r[0];
        const Vector4 u = UnitOrZero(Vector4{x.x, x.y, 0, 0});
        const float angle = std::acos(Clamp1(JointDot(u, x)));
        if (angle < kFbIkAngleEpsilon)
            return false;
        const Vector4 cross = Cross(x, u);
        if (Length(cross) < (local ? kFbIkAngleEpsilon : 0.0f) || Length(cross) == 0.0f)
            return false;
        *correction = AboutAxis(Rotate(frame, UnitOrZero(cross)), angle);
        return true;
    }
};

class CFbIkBallJoint final : public CFbIkJoint {
public:
    CFbIkBallJoint(const S_FBIK_LINK_DESC& desc, const S_POSE_JOINT& joint, const S_POSE_JOINT& parent)
        : CFbIkJoint(desc, joint, parent)
    {
    }
    int32_t GetObjectSize() const override { return 272; }
    int32_t GetDofCount() const override { return 3; }
    int32_t LocalAxes(const S_POSE_JOINT& local, Vector4* axes, bool* rotational) const override
    {
        for (int32_t j = 0; j < 3; ++j) {
            axes[j] = Rotate(local.rotation, m_childMatrix.r[j]);
            rotational[j] = true;
        }
        return 3;
    }
    void AxisOnly(const S_POSE_JOINT& joint, const S_POSE_JOINT&, int32_t j, Vector4* axis) const override
    {
        if (j >= 0 && j < 3)
            *axis = Rotate(joint.rotation, m_childMatrix.r[j]);
    }
    void Integrate(const S_POSE_JOINT& local, const float* dof, Vector4* linear, Vector4* angular, bool* hasLinear,
                   bool* hasAngular) const override
    {
        *angular = Rotate(Multiply(local.rotation, m_childFrame), Vector4{dof[0], dof[1], dof[2], 0});
        *hasAngular = dof[0] * dof[0] + dof[1] * dof[1] + dof[2] * dof[2] > kFbIkSquaredEpsilon;
        *linear = Vector4{0, 0, 0, 0};
        *hasLinear = false;
    }
    void LocalVelocities(const float* dof, Vector4* linear, Vector4* angular, bool* hasLinear,
                         bool* hasAngular) const override
    {
        *angular = Vector4{dof[0], dof[1], dof[2], 0};
        *hasAngular = dof[0] * dof[0] + dof[1] * dof[1] + dof[2] * dof[2] > kFbIkSquaredEpsilon;
        *linear = Vector4{0, 0, 0, 0};
        *hasLinear = false;
    }
    bool EvaluateLimits(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent, float gain, float step,
                        bool clamp) override
    {
        const Matrix44 m = RelativeMatrix(joint, parent);
        const float* limits = m_limits.values;
        const float x = m.r[0].x, y = m.r[0].y, z = m.r[0].z;
        const float c = std::atan2(z, y) * kTwoOverPi;
        float ry, rz, fraction;
        int32_t first, second;
        if (c >= 0.0f && c < 1.0f) {
            ry = limits[kBallRadiusPlusY], rz = limits[kBallRadiusPlusZ];
            first = kTwistPlusY, second = kTwistPlusZ, fraction = c;
        } else if (c >= 1.0f) {
            ry = limits[kBallRadiusMinusY], rz = limits[kBallRadiusPlusZ];
            first = kTwistPlusZ, second = kTwistMinusY, fraction = c - 1.0f;
        } else if (c >= -1.0f) {
            ry = limits[kBallRadiusPlusY], rz = limits[kBallRadiusMinusZ];
            first = kTwistMinusZ, second = kTwistPlusY;
            fraction = c + 1.0f < 0.0f ? 0.0f : c + 1.0f > 1.0f ? 1.0f : c + 1.0f;
        } else {
            ry = limits[kBallRadiusMinusY], rz = limits[kBallRadiusMinusZ];
            first = kTwistMinusY, second = kTwistMinusZ, fraction = c + 2.0f;
        }
        float swing = 0.0f;
        float limit = limits[kBallRadiusMinusZ];
        float twist;
        Vector4 swingAxis{0, 0, 0, 0};
        if (y * y >= kFbIkSquaredEpsilon || z * z >= kFbIkSquaredEpsilon) {
            swing = std::acos(Clamp1(x));
            const float cos2 = y * y / (y * y + z * z);
            const float sin2 = 1.0f - cos2;
            limit = ry * rz / std::sqrt(cos2 * rz * rz + sin2 * ry * ry);
            swingAxis = UnitOrZero(Vector4{0, z, -y, 0});
            const Vector4 row = Rotate(AboutAxis(swingAxis, swing), m.r[1]);
            twist = std::atan2(row.z, row.y);
        } else {
            twist = std::atan2(m.r[1].z, m.r[1].y);
        }
        const bool swingOut = swing > limit;
        float lower = limits[kBallTwistLower];
        float upper = limits[kBallTwistUpper];
        if (m_limits.interpolateTwist != 0) {
            const float w = limit > 0.0f && swing / limit < 1.0f ? swing / limit : 1.0f;
            auto blend = [&](int32_t table) {
                const float edge = (1.0f - fraction) * limits[table + first] + fraction * limits[table + second];
                const float v = (1.0f - w) * limits[table] + w * edge;
                return v < -Math::kPi ? -Math::kPi : v > Math::kPi ? Math::kPi : v;
            };
            lower = blend(kBallTwistLower);
            upper = blend(kBallTwistUpper);
        }
        float twistValue = 0.0f;
        const bool twistOut = FbIkAngleLimitCheck(twist, lower, upper, &twistValue);
        m_values[0] = Scale(twistValue, twistOut, gain, step);
        const float over = swing - limit;
        if (swingOut) {
            const float k = Scale(over, true, gain, step);
            m_values[1] = k * JointDot(swingAxis, m.r[1]);
            m_values[2] = k * JointDot(swingAxis, m.r[2]);
        } else {
            m_values[1] = m_values[2] = over;
        }
        m_flags[0] = twistOut ? 1 : 0;
        m_flags[1] = m_flags[2] = swingOut ? 1 : 0;
        m_violatedCount = (twistOut ? 1 : 0) + (swingOut ? 2 : 0);
        if (clamp)
            ClampViolated(m_values, m_flags, 3);
        return m_violatedCount != 0;
    }
};

class CFbIkFreeJoint final : public CFbIkJoint {
public:
    CFbIkFreeJoint(const S_FBIK_LINK_DESC& desc, const S_POSE_JOINT& joint, const S_POSE_JOINT& parent)
        : CFbIkJoint(desc, joint, parent)
    {
    }
    int32_t GetObjectSize() const override { return 240; }
    bool HasTranslation() const override { return true; }
    int32_t GetDofCount() const override { return 6; }
    int32_t LocalAxes(const S_POSE_JOINT& local, Vector4* axes, bool* rotational) const override
    {
        for (int32_t j = 0; j < 6; ++j) {
            axes[j] = Rotate(local.rotation, m_childMatrix.r[j % 3]);
            rotational[j] = j > 2;
        }
        return 6;
    }
    void AxisOnly(const S_POSE_JOINT& joint, const S_POSE_JOINT&, int32_t j, Vector4* axis) const override
    {
        if (j >= 0 && j < 6)
            *axis = Rotate(joint.rotation, m_childMatrix.r[j % 3]);
    }
    void Integrate(const S_POSE_JOINT& local, const float* dof, Vector4* linear, Vector4* angular, bool* hasLinear,
                   bool* hasAngular) const override
    {
        const Quaternion l = Multiply(local.rotation, m_childFrame);
        *linear = Rotate(l, Vector4{dof[0], dof[1], dof[2], 0});
        *hasLinear = true;
        *hasAngular = dof[3] * dof[3] + dof[4] * dof[4] + dof[5] * dof[5] > kFbIkSquaredEpsilon;
        *angular = *hasAngular ? Rotate(l, Vector4{dof[3], dof[4], dof[5], 0}) : Vector4{0, 0, 0, 0};
    }
    void LocalVelocities(const float* dof, Vector4* linear, Vector4* angular, bool* hasLinear,
                         bool* hasAngular) const override
    {
        *linear = Vector4{dof[0], dof[1], dof[2], 0};
        *hasLinear = true;
        *hasAngular = dof[3] * dof[3] + dof[4] * dof[4] + dof[5] * dof[5] > kFbIkSquaredEpsilon;
        *angular = *hasAngular ? Vector4{dof[3], dof[4], dof[5], 0} : Vector4{0, 0, 0, 0};
    }
    bool EvaluateLimits(const S_POSE_JOINT&, const S_POSE_JOINT&, float, float, bool) override
    {
        for (int32_t i = 0; i < kFbIkMaxDof; ++i) {
            m_values[i] = 0.0f;
            m_flags[i] = 0;
        }
        m_violatedCount = 0;
        return false;
    }
};

// To the space of a model record: rotation conjugate(R) x q, translation
// R^-1 (p - t) / scale.
Quaternion RotationIntoSpaceOf(const S_POSE_JOINT& space, const Quaternion& q)
{
    return Normalize(Multiply(Conjugate(space.rotation), q));
}

Vector4 PointIntoSpaceOf(const S_POSE_JOINT& space, const Vector4& p)
{
    const Vector4 d = Rotate(Conjugate(space.rotation),
                             Vector4{p.x - space.position.x, p.y - space.position.y, p.z - space.position.z, 0});
    auto divide = [](float a, float b) { return b != 0.0f ? a / b : a; };
    return Vector4{divide(d.x, space.scale.x), divide(d.y, space.scale.y), divide(d.z, space.scale.z), 1.0f};
}

template <class Kind>
CFbIkJoint* Place(void* memory, uint64_t bytes, const S_FBIK_LINK_DESC& desc, const S_POSE_JOINT& joint,
                  const S_POSE_JOINT& parent)
{
    if (memory == nullptr || bytes < sizeof(Kind) || reinterpret_cast<uintptr_t>(memory) % alignof(Kind) != 0)
        return nullptr;
    return new (memory) Kind(desc, joint, parent);
}

}  // namespace

bool FbIkAngleLimitCheck(float angle, float lower, float upper, float* value)
{
    const bool wraps = lower > upper;
    const bool inside = wraps ? (angle >= lower || angle <= upper) : (angle >= lower && angle <= upper);
    if (inside) {
        float high = upper;
        float a = angle;
        if (wraps) {
            high += kTwoPi;
            if (angle < lower)
                a += kTwoPi;
        }
        *value = high - a >= a - lower ? lower - a : high - a;
        return false;
    }
    auto around = [](float d) {
        d = std::fabs(d);
        return d > Math::kPi ? kTwoPi - d : d;
    };
    if (around(upper - angle) <= around(lower - angle)) {
        float v = upper - angle;
        *value = v > 0.0f ? v - kTwoPi : v;
    } else {
        float v = lower - angle;
        *value = v < 0.0f ? v + kTwoPi : v;
    }
    return true;
}

CFbIkJoint::CFbIkJoint(const S_FBIK_LINK_DESC& desc, const S_POSE_JOINT& joint, const S_POSE_JOINT& parent)
    : m_kind(desc.kind), m_linkIndex(desc.linkIndex), m_weight(desc.weight), m_limits(desc.limits)
{
    if (desc.modelSpace != 0) {
        m_pivot = PointIntoSpaceOf(joint, desc.pivot);
        m_childFrame = RotationIntoSpaceOf(joint, desc.childFrame);
        m_parentFrame = RotationIntoSpaceOf(parent, desc.parentFrame);
    } else {
        m_pivot = Vector4{desc.pivot.x, desc.pivot.y, desc.pivot.z, 1.0f};
        m_childFrame = desc.childFrame;
        m_parentFrame = desc.parentFrame;
    }
    m_childMatrix = MatrixOf(m_childFrame);
}

void CFbIkJoint::Axis(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent, int32_t j, bool* rotational,
                      Vector4* axis) const
{
    AxisOnly(joint, parent, j, axis);
    *rotational = !HasTranslation() || j > 2;
}

int32_t CFbIkJoint::LimitState(float* values, uint8_t* flags) const
{
    for (int32_t i = 0; i < GetDofCount(); ++i) {
        values[i] = m_values[i];
        flags[i] = m_flags[i];
    }
    return m_violatedCount;
}

void CFbIkJoint::CaptureReference(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent)
{
    m_reference = Multiply(Conjugate(parent.rotation), joint.rotation);
    m_referenceValid = 1;
}

void CFbIkJoint::ReferenceError(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent, Vector4* axis,
                                float* angle) const
{
    const Quaternion expected = Multiply(parent.rotation, m_reference);
    Quaternion j = joint.rotation;
    auto distance = [&expected](const Quaternion& q) {
        const float dx = expected.x - q.x, dy = expected.y - q.y, dz = expected.z - q.z, dw = expected.w - q.w;
        return dx * dx + dy * dy + dz * dz + dw * dw;
    };
    const Quaternion negated{-j.x, -j.y, -j.z, -j.w};
    if (distance(negated) < distance(j))
        j = negated;
    const Quaternion d = Multiply(expected, Conjugate(j));
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (s >= kReferenceAxisEpsilon) {
        *axis = Vector4{d.x / s, d.y / s, d.z / s, 0.0f};
        const float half = std::asin(s < 1.0f ? s : 1.0f);
        *angle = d.w >= 0.0f ? 2.0f * half : 2.0f * (Math::kPi - half);
    } else {
        *axis = Vector4{1, 0, 0, 0};
        *angle = 0.0f;
    }
}

Matrix44 CFbIkJoint::RelativeMatrix(const S_POSE_JOINT& joint, const S_POSE_JOINT& parent) const
{
    const Quaternion pf = Multiply(parent.rotation, m_parentFrame);
    const Quaternion cf = Multiply(joint.rotation, m_childFrame);
    return MatrixOf(Multiply(Conjugate(pf), cf));
}

float CFbIkJoint::Scale(float value, bool violated, float gain, float step) const
{
    // A step of 0 would divide by zero: the solver skips such a step anyway.
    return violated && step > 0.0f ? value * gain / step : value;
}

uint64_t FbIkJointStorage(int32_t kind)
{
    switch (kind) {
    case kFbIkHinge: return sizeof(CFbIkHingeJoint);
    case kFbIkBall: return sizeof(CFbIkBallJoint);
    case kFbIkUniversal: return sizeof(CFbIkUniversalJoint);
    case kFbIkFree: return sizeof(CFbIkFreeJoint);
    default: return 0;
    }
}

CFbIkJoint* ConstructFbIkJoint(void* memory, uint64_t bytes, const S_FBIK_LINK_DESC& desc,
                               const S_POSE_JOINT& jointModel, const S_POSE_JOINT& parentModel)
{
    switch (desc.kind) {
    case kFbIkHinge: return Place<CFbIkHingeJoint>(memory, bytes, desc, jointModel, parentModel);
    case kFbIkBall: return Place<CFbIkBallJoint>(memory, bytes, desc, jointModel, parentModel);
    case kFbIkUniversal: return Place<CFbIkUniversalJoint>(memory, bytes, desc, jointModel, parentModel);
    case kFbIkFree: return Place<CFbIkFreeJoint>(memory, bytes, desc, jointModel, parentModel);
    default: return nullptr;
    }
}

CFbIkJoint* ConstructFbIkFreeJoint(void* memory, uint64_t bytes, int32_t linkIndex)
{
    S_FBIK_LINK_DESC desc{};
    desc.kind = kFbIkFree;
    desc.linkIndex = linkIndex;
    desc.pivot = Vector4{0, 0, 0, 1};
    desc.parentFrame = Quaternion{0, 0, 0, 1};
    desc.childFrame = Quaternion{0, 0, 0, 1};
    desc.weight = 1.0f;
    S_POSE_JOINT identity;
    InitJointRecord(&identity);
    return Place<CFbIkFreeJoint>(memory, bytes, desc, identity, identity);
}

}  // namespace qmgl
