// The update objects the post-effect manager drives, one static instance
// per category.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Graphics::PostEffect {

class UpdateObject;
struct RequestRecord;

// The category's own object; null outside 0-11.
UpdateObject* BuiltInUpdateObject(int32_t category);

// The objects of each family's file.
UpdateObject* NoiseObject();
UpdateObject* CctvNoiseObject();
UpdateObject* RadialBlurObject();
UpdateObject* CameraFlashObject();
UpdateObject* DamageEffectObject();
UpdateObject* FeedbackBlurObject();
UpdateObject* CrossFadeObject();
UpdateObject* GhostObject();

// State of the objects, for the manager's entry points and tests.
int32_t GetDamageEffectPhase();
bool GetDamageEffectHold();
const float* GetCameraFlashSet();

// The parameter set a record names: the file's set `id` of the table when
// the record is by table (null when the file has none), else its block.
const uint8_t* RecordSet(const RequestRecord& record, uint32_t table);

}  // namespace Graphics::PostEffect
