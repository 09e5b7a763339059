// The touch-mode script operations that play sounds, signal the running
// flow and index the script: SeRequest2D and SeRequest3D play sound effect
// FileId x 128 + SeId (3D at Position in world coordinates; BaseCoordinate
// is read but not applied), PauseEnd ends the running touch's pause,
// InvalidateCancel takes away the cancel, and TouchmodeInfo never acts: its
// Target names the touch mode whose list the script's index leads to.
//
// Thread rules: update thread.
#pragma once
#include <cstdint>

#include "game/touch/script/touchmode_script_operate.h"
#include "game/touch/script/touchmode_script_resource.h"
#include "qmgl/core/math/math_types.h"

namespace Game::Touchmode {

// A sound-effect id is the bank times this plus the sound in it.
constexpr int32_t kScriptSeBankStride = 128;

class ScriptResource::ScriptSeRequest2DOperate final : public ScriptOperateBase {
public:
    ScriptSeRequest2DOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptSeRequest2DOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "SeRequest2D"; }

    int32_t fileId = -1;
    int32_t seId = -1;
};

class ScriptResource::ScriptSeRequest3DOperate final : public ScriptOperateBase {
public:
    ScriptSeRequest3DOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptSeRequest3DOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "SeRequest3D"; }

    int32_t baseCoordinate = 0;
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t fileId = -1;
    int32_t seId = -1;
};

class ScriptResource::ScriptPauseEndOperate final : public ScriptOperateBase {
public:
    ScriptPauseEndOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptPauseEndOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "PauseEnd"; }
};

class ScriptResource::ScriptInvalidateCancelOperate final : public ScriptOperateBase {
public:
    ScriptInvalidateCancelOperate(const char* target, const char* state, float targetFrame)
        : ScriptOperateBase(target, state, targetFrame)
    {
    }
    explicit ScriptInvalidateCancelOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "InvalidateCancel"; }
};

class ScriptResource::ScriptTouchmodeInfoOperate final : public ScriptOperateBase {
public:
    explicit ScriptTouchmodeInfoOperate(const qmx::xml::CElement& element);

    ScriptOperateBase* Clone() const override;
    void Execute(ScriptOperateContext* context, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetElementName() const override { return "TouchmodeInfo"; }
};

}  // namespace Game::Touchmode
