// The touch-mode script operations that drive the game camera through the
// camera manager's requests. Their fields, attributes and the requests'
// common parts are those of character/script/camera_script_fields.h, which
// the animation script shares; here is what the touch-mode script adds.
// CameraDefault, CameraFixed and CameraMotion fire by the state rule, need
// the player's camera motions and keep the request id in the context; the
// four moves fire in every state and each posts one cut point of an
// unforced CutMove, so that moves of one frame build one request. Bases are
// the context's selectors; CameraFixed's Zrot goes to the camera unchanged.
// Read while no camera runs, a Fov is 42 degrees, the camera's default, not
// its radians value read as degrees.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

#include "character/script/camera_script_fields.h"
#include "game/touch/script/touchmode_script_operate.h"
#include "game/touch/script/touchmode_script_resource.h"

namespace Game::Touchmode {

class ScriptResource::ScriptCameraDefaultOperate final : public ScriptOperateBase,
                                                       public Animation::ScriptCameraDefaultFields {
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
};

class ScriptResource::ScriptCameraFixedOperate final : public ScriptOperateBase,
                                                     public Animation::ScriptCameraViewFields {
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
};

class ScriptResource::ScriptCameraMotionOperate final : public ScriptOperateBase,
                                                      public Animation::ScriptCameraLinkFields {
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
};

class ScriptResource::ScriptCameraMoveEyeOperate final : public ScriptOperateBase,
                                                       public Animation::ScriptCameraMoveEyeFields {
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
};

class ScriptResource::ScriptCameraMoveAtOperate final : public ScriptOperateBase,
                                                      public Animation::ScriptCameraMoveAtFields {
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
};

class ScriptResource::ScriptCameraMoveFovOperate final : public ScriptOperateBase,
                                                       public Animation::ScriptCameraMoveFovFields {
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
};

class ScriptResource::ScriptCameraMoveZrotOperate final : public ScriptOperateBase,
                                                        public Animation::ScriptCameraMoveZrotFields {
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
};

}  // namespace Game::Touchmode
