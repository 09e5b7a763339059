// The touch-mode script operations that change characters: DamageSet and
// FacialType act on the player, GhostPut, GhostDelete, Transparency and
// ShapeMotion on the touch's ghost. All fire by the state rule; GhostDelete
// and Transparency also act in the frames of the fade that closes at their
// frame. GhostPut brings back a suspended ghost (only while the touch has no
// helper), GhostDelete suspends it again: the ghost's suspended bit pairs
// them. A character the context does not hold makes an operation do nothing.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

#include "game/touch/script/touchmode_script_operate.h"
#include "game/touch/script/touchmode_script_resource.h"
#include "qmgl/core/math/math_types.h"

namespace Game::Touchmode {

// Flag bits of a character these operations use.
constexpr uint32_t kScriptGhostKeepsHold = 0x2;  // the animation hold is left alone
constexpr uint32_t kScriptGhostSuspended = 0x4;
constexpr uint32_t kScriptGhostRemovedClear = 0x10000;  // cleared on removal

class ScriptResource::ScriptDamageSetOperate final : public ScriptOperateBase {
public:
    ScriptDamageSetOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptDamageSetOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "DamageSet"; }

    int32_t damageValue = 0;  // negative heals
};

class ScriptResource::ScriptFacialTypeOperate final : public ScriptOperateBase {
public:
    ScriptFacialTypeOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptFacialTypeOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "FacialType"; }

    int32_t facialType = 0;
    float fadeinFrame = 0.0f;  // passed on as read
};

class ScriptResource::ScriptGhostPutOperate final : public ScriptOperateBase {
public:
    ScriptGhostPutOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptGhostPutOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "GhostPut"; }

    int32_t baseCoordinate = 0;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    float yrotDeg = 0.0f;
    float fadeinFrame = 0.0f;
};

class ScriptResource::ScriptGhostDeleteOperate final : public ScriptOperateBase {
public:
    ScriptGhostDeleteOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptGhostDeleteOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "GhostDelete"; }

    float fadeoutFrame = 0.0f;
};

class ScriptResource::ScriptTransparencyOperate final : public ScriptOperateBase {
public:
    ScriptTransparencyOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptTransparencyOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "Transparency"; }

    float transparency = 1.0f;
    float fadeinFrame = 0.0f;
};

class ScriptResource::ScriptShapeMotionOperate final : public ScriptOperateBase {
public:
    ScriptShapeMotionOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptShapeMotionOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "ShapeMotion"; }

    ScriptString motionName;
    int32_t loop = 0;
};

}  // namespace Game::Touchmode
