// The animation script operations that drive the game camera. Each builds
// one camera request and posts it to the camera manager when it fires (the
// point rule of ScriptOperateBase). Angles in the file are degrees, sent as
// radians; interpolation lengths are frames, sent as seconds. Read while a
// camera runs, the camera attributes a script leaves out default to that
// camera's view.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

#include "character/script/animation_script_resource.h"
#include "character/script/script_operate_base.h"
#include "qmgl/core/math/math_types.h"

namespace Game::Camera {
struct CameraCutPoint;
}

namespace Animation {

// Field of view of a script camera without a running camera, degrees.
constexpr float kDefaultScriptFovDegrees = 42.0f;
constexpr float kScriptDegreesToRadians = 3.1415927f / 180.0f;
constexpr float kScriptRadiansToDegrees = 57.295776f;
// The anchor of a character's camera is its position raised by this.
constexpr float kCameraAnchorHeight = 100.0f;

// Posts one cut move: fix type 0 places the base now (kind 0 the world, 1
// the character, 2 the player's frame), 1 follows the character (kind 1);
// any other fix type posts nothing.
void PostCameraCutPoint(Character::CharacterObject* character, int32_t fixType, int32_t baseKind,
                        int32_t connect, int32_t returnType, int32_t cutIndex,
                        const Game::Camera::CameraCutPoint& cutPoint);

class ScriptResource::ScriptCameraDefaultOperate final : public ScriptOperateBase {
public:
    ScriptCameraDefaultOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptCameraDefaultOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void OnEnd(Character::CharacterObject* character) override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraDefault"; }

    int32_t initialize = 0;
    int32_t inConnect = 0;
    int32_t mustRequest = 0;
};

class ScriptResource::ScriptCameraFixedOperate final : public ScriptOperateBase {
public:
    ScriptCameraFixedOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptCameraFixedOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraFixed"; }

    int32_t baseCharacter = 0;
    int32_t fixType = 0;
    int32_t inConnect = 0;
    int32_t isCollision = 1;
    Math::Vector4 eyePosition = {0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 atPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    float fov = kDefaultScriptFovDegrees;
    float zrot = 0.0f;
};

class ScriptResource::ScriptCameraMotionOperate final : public ScriptOperateBase {
public:
    ScriptCameraMotionOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptCameraMotionOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraMotion"; }

    ScriptString motionName;
    int32_t baseMatrix = 0;
    int32_t inConnect = 0;
    int32_t returnType = 3;
};

class ScriptResource::ScriptCameraMoveEyeOperate final : public ScriptOperateBase {
public:
    ScriptCameraMoveEyeOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptCameraMoveEyeOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraMoveEye"; }

    int32_t baseCharacter = 0;
    int32_t fixType = 0;
    int32_t inConnect = 0;
    int32_t returnType = 3;
    Math::Vector4 eyePosition = {0.0f, 0.0f, 0.0f, 0.0f};
    float interpFrame = 1.0f;
    int32_t interpType = 1;
};

class ScriptResource::ScriptCameraMoveAtOperate final : public ScriptOperateBase {
public:
    ScriptCameraMoveAtOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptCameraMoveAtOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraMoveAt"; }

    int32_t baseCharacter = 0;
    int32_t fixType = 0;
    int32_t inConnect = 0;
    int32_t returnType = 3;
    Math::Vector4 atPosition = {0.0f, 0.0f, 0.0f, 0.0f};
    float interpFrame = 1.0f;
    int32_t interpType = 1;
};

class ScriptResource::ScriptCameraMoveFovOperate final : public ScriptOperateBase {
public:
    ScriptCameraMoveFovOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptCameraMoveFovOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraMoveFov"; }

    int32_t inConnect = 0;
    int32_t returnType = 3;
    float fov = kDefaultScriptFovDegrees;
    float interpFrame = 1.0f;
    int32_t interpType = 1;
};

class ScriptResource::ScriptCameraMoveZrotOperate final : public ScriptOperateBase {
public:
    ScriptCameraMoveZrotOperate(const char* target, float targetFrame) : ScriptOperateBase(target, targetFrame) {}
    explicit ScriptCameraMoveZrotOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Apply(Character::CharacterObject* character, float frame, float delta) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* TypeName() const override { return "CameraMoveZrot"; }

    int32_t inConnect = 0;
    int32_t returnType = 3;
    float zrot = 0.0f;
    float interpFrame = 1.0f;
    int32_t interpType = 1;
};

}  // namespace Animation
