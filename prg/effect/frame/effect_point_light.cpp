#include "effect/frame/effect_point_light.h"

#include "effect/frame/effect_frame_queues.h"
#include "effect/frame/effect_frame_tally.h"

namespace Effect {

void SetPointLightRange(Graphics::PointLightRecord* light, float inner, float outer, float intensity)
{
    light->range = Math::Vector4{1.0f / (outer - inner), outer, intensity, outer * outer};
}

Math::Vector4 TransformLightOffset(const Math::Matrix44& m, const Math::Vector4& p)
{
    return Math::Vector4{p.x * m.r[0].x + p.y * m.r[1].x + p.z * m.r[2].x + m.r[3].x,
                         p.x * m.r[0].y + p.y * m.r[1].y + p.z * m.r[2].y + m.r[3].y,
                         p.x * m.r[0].z + p.y * m.r[1].z + p.z * m.r[2].z + m.r[3].z, 1.0f};
}

void PushPointLight(Graphics::RenderFrame* frame, const Graphics::PointLightRecord& light)
{
    const Math::Vector4* rows[4] = {&light.position, &light.colour, &light.reserved, &light.range};
    float record[16];
    for (int32_t row = 0; row < 4; ++row) {
        record[row * 4] = rows[row]->x;
        record[row * 4 + 1] = rows[row]->y;
        record[row * 4 + 2] = rows[row]->z;
        record[row * 4 + 3] = rows[row]->w;
    }
    PushEffectRecord(frame, record);
    if (frame != nullptr)
        TallyEffectPointLight();
}

}  // namespace Effect
