// The light operations of a cutscene script, each a kind class inside
// Rtm::RtmAppScriptResource:
//   "LocalLight"     sets or fades the local-light block of a character or
//                    an item (rows 0-3 the two parallel lights, 4-6 the
//                    hemisphere light; cleared enable bytes put the rows
//                    they govern at rotation 0 and colour (0, 0, 0, 1));
//   "FlashLight"     moves, turns, dims and shows the flashlight's light;
//   "TransLightArea" cross-fades the event's light area to the area named
//                    by "Target", beginning at max(0, TargetFrame - fade);
//   "Darkness"       sets or fades the darkness of an event object.
// The fades are the cosine fade; "LocalLight" counts a fade as empty only
// when "FadeinFrame" is exactly 0. The compiled form carries no own fields
// for these kinds. They keep no run-time state.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "rtm/script/rtm_app_script_resource.h"
#include "rtm/script/rtm_script_operations.h"
#include "rtm/script/rtm_script_fade.h"

namespace Rtm {

// The local-light keys a tool's new "LocalLight" takes its block from.
constexpr uint32_t kRtmLocalLightGhostKey = 30;
constexpr uint32_t kRtmLocalLightDefaultKey = 1;

// The parts of a local light an operation can switch off.
constexpr int32_t kRtmLocalLightEnables = 3;

class RtmAppScriptResource::RtmScriptLocalLightOperate final : public RtmScriptKindBase<0> {
public:
    explicit RtmScriptLocalLightOperate(const qmx::xml::CElement& element);
    explicit RtmScriptLocalLightOperate(qmgl::CByteArrayInputStream* cursor);
    // The block the target would use from the local-light data.
    RtmScriptLocalLightOperate(const char* target, float frame);
    RtmScriptLocalLightOperate(const RtmScriptLocalLightOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

    const RtmLocalLightBlock& GetBlock() const { return m_block; }
    float GetFadeinFrame() const { return m_fadeinFrame; }
    // Hemisphere, first parallel, second parallel; another `which` is ignored.
    void SetEnabled(int32_t which, uint8_t enabled)
    {
        if (which >= 0 && which < kRtmLocalLightEnables)
            m_enabled[which] = enabled;
    }
    // The block an execution applies: the enable bytes taken into account.
    RtmLocalLightBlock TargetBlock() const;

private:
    float m_fadeinFrame = 0.0f;
    RtmLocalLightBlock m_block;
    uint8_t m_enabled[kRtmLocalLightEnables] = {1, 1, 1};
};

class RtmAppScriptResource::RtmScriptFlashLightOperate final : public RtmScriptKindBase<1> {
public:
    explicit RtmScriptFlashLightOperate(const qmx::xml::CElement& element);
    explicit RtmScriptFlashLightOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    RtmScriptFlashLightOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptFlashLightOperate(const RtmScriptFlashLightOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

private:
    float m_fadeinFrame = 0.0f;
    Math::Vector4 m_positionOffset{};
    Math::Vector4 m_rotationOffset{};  // degrees, faded plainly
    float m_brightnessRate = 1.0f;
    int32_t m_enableEffect = 1;
};

class RtmAppScriptResource::RtmScriptTransLightAreaOperate final : public RtmScriptKindBase<2> {
public:
    explicit RtmScriptTransLightAreaOperate(const qmx::xml::CElement& element);
    explicit RtmScriptTransLightAreaOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    RtmScriptTransLightAreaOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptTransLightAreaOperate(const RtmScriptTransLightAreaOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

private:
    float m_fadeinFrame = 0.0f;
};

class RtmAppScriptResource::RtmScriptDarknessOperate final : public RtmScriptKindBase<27> {
public:
    explicit RtmScriptDarknessOperate(const qmx::xml::CElement& element);
    explicit RtmScriptDarknessOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    RtmScriptDarknessOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptDarknessOperate(const RtmScriptDarknessOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

private:
    float m_darkness = 0.0f;
    float m_fadeinFrame = 0.0f;
};

}  // namespace Rtm
