// The animation script operations that do not drive the camera. Each
// reads its attributes from its script element (defaults as listed with its
// fields) or starts from those defaults, fires by the point rule of
// ScriptOperateBase (except "EnemyAlertFlag", a range, and the fade window of
// "Transparency") and writes back the attributes a saved script keeps.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

#include "character/script/animation_script_resource.h"
#include "character/script/script_operate_base.h"

namespace Animation {

// At most this many characters play a shape motion at once.
constexpr int32_t kMaxShapeMotionCharacters = 3;
// The facial type a "FacialType" with ResetOnEnd requests at the motion's end.
constexpr int32_t kFacialTypeNeutral = 22;
constexpr float kFacialResetFade = 0.16666667f;

// Raises the player object's enemy alert with the ground-plane direction
// from `from` to the player (their joint-2 positions); a direction that is
// not a number clears both alert flags. "EnemyAlertFlag" raises it, and so
// does an attack window that accepts the player's dodge: the avoid she then
// takes turns her against this direction, towards the attacker. Nothing
// without the player object, the player character or either joint.
void RaisePlayerEnemyAlert(const Character::CharacterObject& from);

class ScriptResource::ScriptAnimationInfoOperate final : public ScriptOperateBase {
public:
    ScriptAnimationInfoOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptAnimationInfoOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "AnimationInfo"; }
};

class ScriptResource::ScriptClothResetOperate final : public ScriptOperateBase {
public:
    ScriptClothResetOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptClothResetOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "ClothReset"; }
};

class ScriptResource::ScriptDamageSetOperate final : public ScriptOperateBase {
public:
    ScriptDamageSetOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptDamageSetOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "DamageSet"; }

    int32_t damageValue = 0;
    int32_t forPlayer = 0;
};

class ScriptResource::ScriptEnemyAlertFlagOperate final : public ScriptOperateBase {
public:
    ScriptEnemyAlertFlagOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptEnemyAlertFlagOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "EnemyAlertFlag"; }

    float endFrame = 0.0f;
};

class ScriptResource::ScriptFacialMotionOperate final : public ScriptOperateBase {
public:
    ScriptFacialMotionOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptFacialMotionOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "FacialMotion"; }

    ScriptString motionName;
    float fadeinFrame = 0.0f;
    int32_t loop = 0;
};

class ScriptResource::ScriptFacialTypeOperate final : public ScriptOperateBase {
public:
    ScriptFacialTypeOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptFacialTypeOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void OnEnd(Character::CharacterObject* character) override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "FacialType"; }

    int32_t facialType = 0;
    float fadeinFrame = 0.0f;
    int32_t resetOnEnd = 0;
};

class ScriptResource::ScriptHeadControlOperate final : public ScriptOperateBase {
public:
    ScriptHeadControlOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptHeadControlOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void OnEnd(Character::CharacterObject* character) override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "HeadControl"; }

    int32_t isActive = 0;
    int32_t loop = 0;
};

class ScriptResource::ScriptPermitChangingAnimeOperate final : public ScriptOperateBase {
public:
    ScriptPermitChangingAnimeOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptPermitChangingAnimeOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "PermitChangingAnime"; }

    int32_t flag = 0;
};

class ScriptResource::ScriptPlayerAvoidFlagOperate final : public ScriptOperateBase {
public:
    ScriptPlayerAvoidFlagOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptPlayerAvoidFlagOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void OnEnd(Character::CharacterObject* character) override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "PlayerAvoidFlag"; }

    int32_t isActive = 0;
};

class ScriptResource::ScriptPlayerCameraFlagOperate final : public ScriptOperateBase {
public:
    ScriptPlayerCameraFlagOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptPlayerCameraFlagOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "PlayerCameraFlag"; }

    int32_t isActive = 0;
};

class ScriptResource::ScriptSeRequest2DOperate final : public ScriptOperateBase {
public:
    ScriptSeRequest2DOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptSeRequest2DOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "SeRequest2D"; }

    int32_t fileId = -1;
    int32_t seId = -1;
};

class ScriptResource::ScriptSeRequest3DOperate final : public ScriptOperateBase {
public:
    ScriptSeRequest3DOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptSeRequest3DOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "SeRequest3D"; }

    int32_t baseCoordinate = 0;
    float position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    int32_t fileId = -1;
    int32_t seId = -1;
};

class ScriptResource::ScriptShapeMotionOperate final : public ScriptOperateBase {
public:
    ScriptShapeMotionOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptShapeMotionOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "ShapeMotion"; }

    ScriptString motionName;
    int32_t loop = 0;
};

class ScriptResource::ScriptTouchSeRequestFlagOperate final : public ScriptOperateBase {
public:
    ScriptTouchSeRequestFlagOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptTouchSeRequestFlagOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "TouchSeRequestFlag"; }

    int32_t flag = 0;
};

class ScriptResource::ScriptTransparencyOperate final : public ScriptOperateBase {
public:
    ScriptTransparencyOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptTransparencyOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "Transparency"; }

    float transparency = 1.0f;
    float fadeinFrame = 0.0f;
};

}  // namespace Animation
