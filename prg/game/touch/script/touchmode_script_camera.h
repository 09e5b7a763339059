// The touch-mode script operations that drive the game camera through the
// camera manager's requests. CameraDefault, CameraFixed and CameraMotion
// fire by the state rule and need the player's camera motions; the four
// moves fire in every state and each posts one cut point of an unforced
// CutMove, so that moves of one frame build one request. Angles in the
// file are degrees, sent as radians (CameraFixed's Zrot goes unchanged);
// interpolation lengths are frames, sent as seconds. Read while a camera
// runs, the view attributes a script leaves out default to that camera's.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

#include "game/touch/script/touchmode_script_operate.h"
#include "game/touch/script/touchmode_script_resource.h"
#include "qmgl/core/math/math_types.h"

namespace Game::Touchmode {

// The field of view of a camera operation read while no camera runs. It is
// taken as degrees when firing, like every other value of the attribute.
constexpr float kScriptDefaultFov = 0.7330383f;
constexpr float kScriptRadiansToDegrees = 57.295776f;
constexpr int32_t kScriptCameraReturnDefault = 3;

class ScriptResource::ScriptCameraDefaultOperate final : public ScriptOperateBase {
public:
    ScriptCameraDefaultOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptCameraDefaultOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "CameraDefault"; }

    int32_t initialize = 0;  // non-zero: a forced request
    int32_t inConnect = 0;
};

class ScriptResource::ScriptCameraFixedOperate final : public ScriptOperateBase {
public:
    ScriptCameraFixedOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptCameraFixedOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "CameraFixed"; }

    int32_t baseCoordinate = 0;
    int32_t inConnect = 0;
    int32_t returnType = 0;  // not read; only copied and written
    Math::Vector4 eyePosition{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 atPosition{0.0f, 0.0f, 0.0f, 0.0f};
    float fov = kScriptDefaultFov;  // degrees
    float zrot = 0.0f;
};

class ScriptResource::ScriptCameraMotionOperate final : public ScriptOperateBase {
public:
    ScriptCameraMotionOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptCameraMotionOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "CameraMotion"; }

    ScriptString motionName;
    int32_t baseCoordinate = 0;
    int32_t inConnect = 0;
    int32_t returnType = kScriptCameraReturnDefault;
};

class ScriptResource::ScriptCameraMoveEyeOperate final : public ScriptOperateBase {
public:
    ScriptCameraMoveEyeOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptCameraMoveEyeOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "CameraMoveEye"; }

    int32_t baseCharacter = 0;
    int32_t inConnect = 0;
    int32_t returnType = kScriptCameraReturnDefault;
    Math::Vector4 eyePosition{0.0f, 0.0f, 0.0f, 0.0f};
    float interpFrame = 1.0f;
    int32_t interpType = 1;
};

class ScriptResource::ScriptCameraMoveAtOperate final : public ScriptOperateBase {
public:
    ScriptCameraMoveAtOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptCameraMoveAtOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "CameraMoveAt"; }

    int32_t baseCharacter = 0;
    int32_t inConnect = 0;
    int32_t returnType = kScriptCameraReturnDefault;
    Math::Vector4 atPosition{0.0f, 0.0f, 0.0f, 0.0f};
    float interpFrame = 1.0f;
    int32_t interpType = 1;
};

class ScriptResource::ScriptCameraMoveFovOperate final : public ScriptOperateBase {
public:
    ScriptCameraMoveFovOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptCameraMoveFovOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "CameraMoveFov"; }

    int32_t inConnect = 0;
    int32_t returnType = kScriptCameraReturnDefault;
    float fov = kScriptDefaultFov;  // degrees
    float interpFrame = 1.0f;
    int32_t interpType = 1;
};

class ScriptResource::ScriptCameraMoveZrotOperate final : public ScriptOperateBase {
public:
    ScriptCameraMoveZrotOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptCameraMoveZrotOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "CameraMoveZrot"; }

    int32_t inConnect = 0;
    int32_t returnType = kScriptCameraReturnDefault;
    float zrot = 0.0f;  // degrees
    float interpFrame = 1.0f;
    int32_t interpType = 1;
};

}  // namespace Game::Touchmode
