// The cloth operations of a cutscene script, each a kind class inside
// Rtm::RtmAppScriptResource:
//   "AddClothCollision"  adds its collision shape to the cloth of one event
//                        object or of every one, at frame 0 of its list;
//   "CopyClothCollision" lends the shapes of "SrcName"'s models to the
//                        cloth of the target character;
//   "ClothControlParam"  sets or cosine-fades a character's wind and gravity;
//   "ClothHold"          switches a character's cloth off at TargetFrame and
//                        on again "HoldFrame" frames later;
//   "ClothIdle"          resets a character's cloth and runs it ahead by
//                        "IdleTime" seconds.
// The compiled form carries no own fields for these kinds: they take their
// defaults. Vector attributes are read with four numbers and written with
// three. They keep no run-time state.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>

#include "qmgl/cloth/collision/cloth_shape_source.h"
#include "qmgl/core/math/math_types.h"
#include "rtm/script/rtm_app_script_resource.h"
#include "rtm/script/rtm_script_operations.h"

namespace Rtm {

class RtmObject;

// The shape kind "AddClothCollision" never adds.
constexpr int32_t kRtmClothShapeKindNeverAdded = 2;
// The lower bound of the four gust times ("GustPowerToMaxTime", ...).
constexpr float kRtmGustTimeMinimum = 0.01f;

// The shape matrix of a scale, a rotation (degrees: roll z, then pitch x,
// then yaw y) and a position, row vectors: S x R x T.
Math::Matrix44 BuildRtmClothShapeMatrix(const Math::Vector4& scale, const Math::Vector4& rotation,
                                        const Math::Vector4& position);

class RtmAppScriptResource::RtmScriptAddClothCollisionOperate final : public RtmScriptKindBase<10> {
public:
    explicit RtmScriptAddClothCollisionOperate(const qmx::xml::CElement& element);
    explicit RtmScriptAddClothCollisionOperate(qmgl::CByteArrayInputStream* cursor);
    // Scale (16, 16, 16, 1), rotation (270, 0, 0, 0), the running camera
    // view's target point as the position ((0, 0, 0, 0) without a view).
    RtmScriptAddClothCollisionOperate(const char* target, float frame);
    RtmScriptAddClothCollisionOperate(const RtmScriptAddClothCollisionOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

    // The shape the cloth points at; built once, by the constructor.
    const qmgl::S_CLOTH_COLLISION& GetShape() const { return m_shape; }
    const Math::Vector4& GetRotation() const { return m_rotation; }
    const Math::Vector4& GetPosition() const { return m_position; }

private:
    void BuildShape();
    void AddTo(RtmObject* object, qmgl::IModelAttachment* attachment) const;

    qmgl::S_CLOTH_COLLISION m_shape;
    Math::Vector4 m_rotation{};
    Math::Vector4 m_position{};
};

class RtmAppScriptResource::RtmScriptCopyClothCollisionOperate final : public RtmScriptKindBase<11> {
public:
    explicit RtmScriptCopyClothCollisionOperate(const qmx::xml::CElement& element);
    explicit RtmScriptCopyClothCollisionOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    // TargetFrame 0, no source.
    explicit RtmScriptCopyClothCollisionOperate(const char* target) : RtmScriptKindBase(target, 0.0f) {}
    RtmScriptCopyClothCollisionOperate(const RtmScriptCopyClothCollisionOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

    const std::string& GetSourceName() const { return m_sourceName; }

private:
    std::string m_sourceName;
};

class RtmAppScriptResource::RtmScriptClothControlParamOperate final : public RtmScriptKindBase<7> {
public:
    explicit RtmScriptClothControlParamOperate(const qmx::xml::CElement& element);
    explicit RtmScriptClothControlParamOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    RtmScriptClothControlParamOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptClothControlParamOperate(const RtmScriptClothControlParamOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

    const Math::Vector4& GetWindRotation() const { return m_windRotation; }
    // The two rows of the character work's wind parameters.
    const Math::Vector4* GetGust() const { return m_gust; }
    const Math::Vector4& GetGravityRotation() const { return m_gravityRotation; }
    float GetGravityPower() const { return m_gravityPower; }
    float GetFadeinFrame() const { return m_fadeinFrame; }

private:
    Math::Vector4 m_windRotation{};
    // Row 0: power, power random, to-max time, to-interval time; row 1: max
    // time, interval power, interval time, interval time random.
    Math::Vector4 m_gust[2] = {{0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 1.0f, 0.0f}};
    Math::Vector4 m_gravityRotation{};
    float m_gravityPower = 1.0f;
    float m_fadeinFrame = 0.0f;
};

class RtmAppScriptResource::RtmScriptClothHoldOperate final : public RtmScriptKindBase<8> {
public:
    explicit RtmScriptClothHoldOperate(const qmx::xml::CElement& element);
    explicit RtmScriptClothHoldOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    RtmScriptClothHoldOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptClothHoldOperate(const RtmScriptClothHoldOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

    float GetHoldFrame() const { return m_holdFrame; }

private:
    float m_holdFrame = 1.0f;
};

class RtmAppScriptResource::RtmScriptClothIdleOperate final : public RtmScriptKindBase<9> {
public:
    explicit RtmScriptClothIdleOperate(const qmx::xml::CElement& element);
    explicit RtmScriptClothIdleOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    RtmScriptClothIdleOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptClothIdleOperate(const RtmScriptClothIdleOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

    // Seconds.
    float GetIdleTime() const { return m_idleTime; }

private:
    float m_idleTime = 1.0f;
};

}  // namespace Rtm
