// The animation script operations that drive the game camera. Each builds
// one camera request and posts it to the camera manager when it fires (the
// point rule of ScriptOperateBase). Their fields, attributes and the
// requests' common parts are those of camera_script_fields.h, which the
// touch-mode script shares; here is what the animation script adds: the
// base kinds, the fix types, the anchor and the collision probe.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

#include "character/script/animation_script_resource.h"
#include "character/script/camera_script_fields.h"
#include "character/script/script_operate_base.h"

namespace Game::Camera {
struct CameraCutPoint;
}

namespace Animation {

// The anchor of a character's camera is its position raised by this.
constexpr float kCameraAnchorHeight = 100.0f;

// Posts one cut move: fix type 0 places the base now (kind 0 the world, 1
// the character, 2 the player's frame), 1 follows the character (kind 1);
// any other fix type posts nothing.
void PostCameraCutPoint(Character::CharacterObject* character, int32_t fixType, int32_t baseKind,
                        int32_t connect, int32_t returnType, int32_t cutIndex,
                        const Game::Camera::CameraCutPoint& cutPoint);

class ScriptResource::ScriptCameraDefaultOperate final : public ScriptOperateBase,
                                                       public ScriptCameraDefaultFields {
public:
    ScriptCameraDefaultOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptCameraDefaultOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void OnEnd(Character::CharacterObject* character) override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraDefault"; }

    int32_t mustRequest = 0;  // read, not written
};

class ScriptResource::ScriptCameraFixedOperate final : public ScriptOperateBase, public ScriptCameraViewFields {
public:
    ScriptCameraFixedOperate(const char* target, float targetFrame)
        : ScriptOperateBase(target, targetFrame)
    {
    }
    explicit ScriptCameraFixedOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraFixed"; }

    int32_t baseCharacter = 0;
    int32_t fixType = 0;
    int32_t inConnect = 0;
    int32_t isCollision = 1;  // read, not written
};

class ScriptResource::ScriptCameraMotionOperate final : public ScriptOperateBase, public ScriptCameraLinkFields {
public:
    ScriptCameraMotionOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptCameraMotionOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraMotion"; }

    ScriptString motionName;
    int32_t baseMatrix = 0;  // non-zero: on the character's world matrix
};

class ScriptResource::ScriptCameraMoveEyeOperate final : public ScriptOperateBase, public ScriptCameraMoveEyeFields {
public:
    ScriptCameraMoveEyeOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptCameraMoveEyeOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraMoveEye"; }

    int32_t fixType = 0;
};

class ScriptResource::ScriptCameraMoveAtOperate final : public ScriptOperateBase, public ScriptCameraMoveAtFields {
public:
    ScriptCameraMoveAtOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptCameraMoveAtOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraMoveAt"; }

    int32_t fixType = 0;
};

class ScriptResource::ScriptCameraMoveFovOperate final : public ScriptOperateBase, public ScriptCameraMoveFovFields {
public:
    ScriptCameraMoveFovOperate(const char* target, float targetFrame)
        : ScriptOperateBase(target, targetFrame)
    {
    }
    explicit ScriptCameraMoveFovOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraMoveFov"; }
};

class ScriptResource::ScriptCameraMoveZrotOperate final : public ScriptOperateBase,
                                                        public ScriptCameraMoveZrotFields {
public:
    ScriptCameraMoveZrotOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptCameraMoveZrotOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraMoveZrot"; }
};

}  // namespace Animation
