// Rtm::RtmCharacterWork: the work of every event object that shows a
// character or a ghost. Each update it switches the wet and dry costume
// parts, drives the wind and cloth of the character's models, posts the
// ghost post-effect parameters of a ghost, and carries the costume items of
// the current costume as attached event objects; its draw lights the models
// with the local-light block and queues them normally or as a ghost.
//
// Requests of the script operations are one-shot flags consumed at fixed
// points of the next Update.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "game/environment/light/local_light_data.h"
#include "qmgl/core/math/math_types.h"
#include "rtm/object/rtm_object_work.h"

namespace Graphics {
struct ModelObjectHandle;
}

namespace qmgl {
class CClothSet;
}

namespace Rtm {

// The default ghost parameter block: nine rows of four floats.
constexpr int32_t kRtmGhostParamRows = 9;
extern const Math::Vector4 kRtmGhostParamDefaults[kRtmGhostParamRows];
// Where the ghost parameters are posted: post-effect category and id.
constexpr int32_t kRtmGhostParamCategory = 2;
constexpr int32_t kRtmGhostParamId = 1;
// A one-frame step of the cloth pre-roll.
constexpr float kRtmClothStep = 1.0f / 30.0f;

// The steps of a cloth pre-roll of t seconds: while t >= 1/30 a step of
// 1/30, then one of the rest. A time that is not finite or is negative
// pre-rolls nothing; the loop stops after floor(t x 30) + 1 steps, since a
// huge t never shrinks by 1/30 in single precision.
template <class Step>
void ForEachRtmClothPreRollStep(float t, Step step)
{
    if (!(t >= 0.0f) || t > 3.4e38f)
        return;
    const double most = static_cast<double>(t) * 30.0 + 1.0;
    double taken = 0.0;
    while (t >= kRtmClothStep && taken < most) {
        step(kRtmClothStep);
        t -= kRtmClothStep;
        taken += 1.0;
    }
    step(t);
}

class RtmCharacterWork final : public RtmObjectWork {
public:
    explicit RtmCharacterWork(int32_t characterType);
    ~RtmCharacterWork() override;

    void QueueDraw(void* frameRecord, RtmObject* object) override;
    void Update(float dt, RtmObject* object) override;

    // [0, 1]: above 1 gives 1, not above 0 gives 0.
    void SetWetRate(float rate);
    float GetWetRate() const { return m_wetRate; }
    void SetWetFlag(uint8_t flag) { m_wetFlag = flag; }
    uint8_t GetWetFlag() const { return m_wetFlag; }
    void SetWet(bool wet) { m_wetRate = wet ? 1.0f : 0.0f; }
    void SetWindParams(const Math::Vector4 params[2]);
    const Math::Vector4* GetWindParams() const { return m_windParams; }
    void ApplyGravity(RtmObject* object);
    void ResetClothControls(RtmObject* object);
    void RequestClothIdle(float seconds);
    void RequestClothSimulationOn();
    void RequestClothSimulationOff();
    void RequestClothSimulationOffAfterUpdate();
    // Every collision shape of every model of `other`'s package joins this
    // object's cloth, attached through `other`'s attachment.
    void CopyClothCollision(RtmObject* object, RtmObject* other);
    void SetLocalLightParams(const Game::Light::LocalLightEntry& light) { m_localLight = light; }
    const Game::Light::LocalLightEntry& GetLocalLightParams() const { return m_localLight; }
    void ReloadLocalLight();
    void MarkGhostParamDirty() { ghostParamDirty = 1; }
    void SubmitGhostParamsA(RtmObject* object);
    void SubmitGhostParamsB(RtmObject* object);
    void ApplyWetParts(RtmObject* object);
    // The costume items of the current costume as attached item objects;
    // `objectId` is the character object's id.
    void AttachCostumeItems(RtmObject* object, int16_t objectId);

    struct CostumeItem {
        RtmObject* object = nullptr;
        int32_t joint = 0;
        Math::Matrix44 parent{};
    };
    const std::vector<CostumeItem>& GetCostumeItems() const { return m_costumeItems; }

    int32_t GetCharacterType() const { return m_characterType; }
    bool IsClothIdlePending() const { return m_preRollPending != 0; }
    bool IsClothResetPending() const { return m_resetPending != 0; }
    bool IsSimulationOnPending() const { return m_simulationOnPending != 0; }
    bool IsSimulationOffPending() const { return m_simulationOffPending != 0; }

    float ghostParamLevel = 1.0f;
    float ghostDistortScale = 0.0f;
    Math::Vector4 windAngles{};
    Math::Vector4 gravityAngles{};
    float gravityScale = 1.0f;
    int32_t isGhost = 0;
    int32_t ghostFilterOff = 1;
    int32_t ghostParamDirty = 0;
    float clothIdleTime = 0.0f;

private:
    // The block of a form: rows 0-7 `base`, rows 4-6 changed, the key in row 8.
    void PostGhostParams(const RtmObject* object, const Math::Vector4* base, float y, bool keepZ, float z, float w);
    const Math::Vector4* CharacterGhostBlock() const;
    template <class Visit>
    void ForEachClothSet(RtmObject* object, Visit visit);
    void DestroyItemObjects();
    void CreateItemObject(RtmObject* object, int16_t objectId, int32_t itemLoadSet, int32_t joint);

    Game::Light::LocalLightEntry m_localLight;
    int32_t m_characterType;
    Math::Vector4 m_windParams[2];
    int32_t m_preRollPending = 0;
    int32_t m_resetPending = 0;
    int32_t m_simulationOnPending = 0;
    int32_t m_simulationOffPending = 0;
    int32_t m_simulationOffAfterPending = 0;
    // The wet, dry and default parts of the model set last looked up (by
    // package and set), so that an update builds no names.
    struct WetParts {
        const void* package = nullptr;
        uint64_t set = 0;
        int64_t dry = -1;
        int64_t wet = -1;
        int64_t fallback = -1;
        bool pair = false;  // both the dry and the wet part exist
    };
    const WetParts& FindWetParts(RtmObject* object);

    std::vector<CostumeItem> m_costumeItems;
    WetParts m_wetParts;
    float m_wetRate = 0.0f;
    uint8_t m_wetFlag = 0;
};

// The wind of a model from the work's wind angles and parameters, and its
// wet-look rows from the wet flag and rate (nothing for a model without
// that state).
void ApplyModelWind(const Graphics::ModelObjectHandle& model, const RtmCharacterWork& work);
void ApplyModelWetParams(const Graphics::ModelObjectHandle& model, const RtmCharacterWork& work);

}  // namespace Rtm
