#include "character/environment/local_light.h"

#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/light_set.h"

namespace Game::Light {
namespace {

constexpr float kLocalLightDegreesToRadians = 3.14159265358979323846f / 180.0f;

Math::Vector4 BlendLightVector(const Math::Vector4& a, const Math::Vector4& b, float w)
{
    const float v = 1.0f - w;
    return Math::Vector4{v * a.x + w * b.x, v * a.y + w * b.y, v * a.z + w * b.z, v * a.w + w * b.w};
}

// `axis` turned by Euler angles in degrees, then by the model's rotation rows.
Math::Vector4 TurnLightAxis(const Math::Vector4& degrees, const Math::Vector4& axis, const Math::Matrix44& model)
{
    const Math::Vector4 radians{degrees.x * kLocalLightDegreesToRadians, degrees.y * kLocalLightDegreesToRadians,
                                degrees.z * kLocalLightDegreesToRadians, degrees.w * kLocalLightDegreesToRadians};
    Math::Quaternion q;
    Math::QuaternionFromEuler(&q, radians);
    Math::Vector4 local;
    Math::QuaternionRotateVector(&local, q, axis);
    local.w = 0.0f;
    return Math::Vector4Transform(local, model);
}

}  // namespace

LocalLightHandle::LocalLightHandle(uint32_t itemType)
    : m_from(FindItemLocalLight(itemType, nullptr)), m_to(m_from)
{
}

void LocalLightHandle::InitForCharacter(uint32_t characterType)
{
    m_from = FindCharacterLocalLight(characterType, nullptr);
    m_to = m_from;
    m_weight = 0.0f;
}

void LocalLightHandle::Retarget(const LocalLightEntry* entry)
{
    m_from = m_to;
    m_to = entry;
    m_weight = 0.0f;
}

void LocalLightHandle::Update(float dt)
{
    if (dt == 0.0f || m_from == m_to)
        return;
    m_weight += dt;
    if (m_weight >= 1.0f) {
        m_from = m_to;
        m_weight = 0.0f;
    }
}

LocalLightEntry LocalLightHandle::GetBlended() const
{
    if (m_to == nullptr)
        return LocalLightEntry{};
    if (m_from == nullptr || m_from == m_to)
        return *m_to;
    const LocalLightEntry& a = *m_from;
    const LocalLightEntry& b = *m_to;
    const float w = m_weight;
    LocalLightEntry e;
    for (int i = 0; i < 2; ++i) {
        e.parallel[i].rotation = BlendLightVector(a.parallel[i].rotation, b.parallel[i].rotation, w);
        e.parallel[i].color = BlendLightVector(a.parallel[i].color, b.parallel[i].color, w);
    }
    e.hemisphereRotation = BlendLightVector(a.hemisphereRotation, b.hemisphereRotation, w);
    e.skyColor = BlendLightVector(a.skyColor, b.skyColor, w);
    e.groundColor = BlendLightVector(a.groundColor, b.groundColor, w);
    e.flag = (a.flag != 0 || b.flag != 0) ? 1 : 0;
    return e;
}

void LocalLightHandle::BuildRecords(const Math::Matrix44& model, LocalLightDirectional directional[2],
                                    LocalLightHemisphere* hemisphere) const
{
    const LocalLightEntry e = GetBlended();
    for (int i = 0; i < 2; ++i) {
        directional[i].direction = TurnLightAxis(e.parallel[i].rotation, Math::Vector4{0.0f, 0.0f, -1.0f, 0.0f}, model);
        directional[i].color = e.parallel[i].color;
    }
    const Math::Vector4& s = e.skyColor;
    const Math::Vector4& g = e.groundColor;
    hemisphere->up = TurnLightAxis(e.hemisphereRotation, Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f}, model);
    hemisphere->halfDifference =
        Math::Vector4{(s.x - g.x) * 0.5f, (s.y - g.y) * 0.5f, (s.z - g.z) * 0.5f, (s.w - g.w) * 0.5f};
    hemisphere->mean = Math::Vector4{(s.x + g.x) * 0.5f, (s.y + g.y) * 0.5f, (s.z + g.z) * 0.5f, (s.w + g.w) * 0.5f};
}

void LocalLightHandle::Apply(const Math::Matrix44& model, qmgl::CLightSet* lights) const
{
    if (lights == nullptr || m_to == nullptr)
        return;
    LocalLightDirectional directional[2];
    LocalLightHemisphere hemisphere;
    BuildRecords(model, directional, &hemisphere);
    lights->SetDirectionalLights(2, directional);
    lights->SetLights48(1, &hemisphere);
}

}  // namespace Game::Light
