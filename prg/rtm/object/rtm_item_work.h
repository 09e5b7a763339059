// Rtm::RtmItemWork: the work of a hand-held item of a cutscene and of a
// character's costume items: lit by the item local light (key 1) at the
// object's world matrix, its parts drawn by their shown bytes alone, and
// after each update placed at its main model's joint 0.
//
// Thread rules: update thread only.
#pragma once

#include "game/environment/light/local_light_data.h"
#include "rtm/object/rtm_object_work.h"

namespace Rtm {

class RtmItemWork final : public RtmObjectWork {
public:
    RtmItemWork();
    void QueueDraw(void* frameRecord, RtmObject* object) override;
    void Update(float dt, RtmObject* object) override;

    const Game::Light::LocalLightEntry& GetLocalLightParams() const { return m_localLight; }
    void SetLocalLightParams(const Game::Light::LocalLightEntry& light) { m_localLight = light; }
    void ReloadLocalLight();

private:
    Game::Light::LocalLightEntry m_localLight;
};

}  // namespace Rtm
