// Rtm::RtmFlashLightWork: the work of the event object "R_LIT_A", a hand-held
// flashlight. Besides the prop it publishes, in every frame it is enabled
// and has a positive intensity, a spot light with a projected texture into
// the frame record's flashlight slot and a dimmer fill light beside it into
// the frame's extra point lights, and it keeps a game effect attached to
// the object. The flashlight script operation moves, turns, dims and shows
// it through the public fields.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "rtm/object/rtm_object_work.h"

namespace qmgl {
class CTextureSet;
}

namespace Rtm {

// The built-in rows: spot colour; cone angle, attenuation start and end,
// third attenuation lane; fill offset; fill colour; fill attenuation start,
// end and third lane.
extern const Math::Vector4 kRtmFlashLightDefaults[5];

class RtmFlashLightWork final : public RtmObjectWork {
public:
    // The lamp of a sub-model (its first part).
    static constexpr int32_t kSubModelLampJoint = 2;

    // Also installs FindLamp as the cutscene flash lights' lamp finder.
    explicit RtmFlashLightWork(int32_t unused = 1);
    ~RtmFlashLightWork() override;

    void QueueDraw(void* frameRecord, RtmObject* object) override;
    void Update(float dt, RtmObject* object) override;

    void CreateEffect(RtmObject* object);
    void DestroyEffect();
    // Event start: effect shown, no offset or turn, intensity 1.
    void Reset();
    void ResetDefaults();
    // The colours, cone, attenuations and (with a texture list) the
    // projected-texture matrix from the current spot position and direction.
    void SetupLight();
    void SetTextureList(const qmgl::CTextureSet* textures) { m_textures = textures; }
    const qmgl::CTextureSet* GetTextureList() const { return m_textures; }

    const Math::Vector4* GetSpotLight() const { return m_spotLight; }
    const Math::Vector4* GetFillLight() const { return m_fillLight; }
    const Math::Matrix44& GetWorkMatrix() const { return m_workMatrix; }

    // The lamp matrix of a cutscene flash-light object (its sub-model's lamp
    // joint, else the object's matrix) and whether its light is on; false
    // when it carries no flashlight work.
    static bool FindLamp(const RtmObject* object, Math::Matrix44* lamp, bool* on);

    Math::Vector4 fillOffset{};
    Math::Vector4 positionOffset{};
    Math::Vector4 angles{};
    float intensity = 1.0f;
    uint8_t enabled = 0;
    uint8_t effectVisible = 1;
    int32_t effectHandle = -1;

private:
    Math::Matrix44 m_workMatrix;
    Math::Vector4 m_spotLight[12] = {};
    Math::Vector4 m_fillLight[5] = {};
    Math::Vector4 m_defaults[5];
    const qmgl::CTextureSet* m_textures = nullptr;
    int32_t m_textureIndex = 0;
    uint8_t m_lightReported = 0;  // its first published frame has been told
};

}  // namespace Rtm
