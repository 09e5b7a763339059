// The timing, object and presentation operations of a cutscene script,
// each a kind class inside Rtm::RtmAppScriptResource:
//   "TimeScale"    sets or cosine-fades the event's time scale;
//   "LocalTimer"   sets the local timer of an object's model or of a part;
//   "PartsVisible" shows or hides one part of an object by script;
//   "SubTitle"     shows a subtitle line under a voice language (compiled
//                  only: it reads no attributes and writes no element);
//   "TitleLogo"    starts the prologue logo;
//   "StaffRoll"    starts the staff credit roll for "framelength" frames;
//   "Vibrate"      starts one of the built-in pad vibration patterns.
// They keep no run-time state.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>

#include "rtm/script/rtm_app_script_resource.h"
#include "rtm/script/rtm_script_operations.h"

namespace Rtm {

// The vibration patterns "Vibrate" may start (0 to this, inclusive), and
// the priority and channel it starts them with.
constexpr int32_t kRtmLastVibratePattern = 25;
constexpr int32_t kRtmVibratePriority = 0xFFFF;
constexpr int32_t kRtmVibrateChannel = 0;
// A subtitle step that passes its frame by this much or more shows nothing.
constexpr float kRtmSubtitleCatchUp = 3.0f;
// "SubTitle" voice languages: only with Japanese voices, only with English.
constexpr int32_t kRtmSubtitleJapaneseOnly = 0;
constexpr int32_t kRtmSubtitleEnglishOnly = 1;
// The draw-context kind of the out-game screens.
constexpr int32_t kRtmOutgameDrawContext = 4;

class RtmAppScriptResource::RtmScriptTimeScaleOperate final : public RtmScriptKindBase<16> {
public:
    explicit RtmScriptTimeScaleOperate(const qmx::xml::CElement& element);
    // FadeinFrame, then timescale.
    explicit RtmScriptTimeScaleOperate(qmgl::CByteArrayInputStream* cursor);
    RtmScriptTimeScaleOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptTimeScaleOperate(const RtmScriptTimeScaleOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

private:
    float m_timeScale = 1.0f;
    float m_fadeinFrame = 0.0f;
};

class RtmAppScriptResource::RtmScriptLocalTimerOperate final : public RtmScriptKindBase<15> {
public:
    explicit RtmScriptLocalTimerOperate(const qmx::xml::CElement& element);
    // Parts, Enable, Play, Reset, Speed.
    explicit RtmScriptLocalTimerOperate(qmgl::CByteArrayInputStream* cursor);
    RtmScriptLocalTimerOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptLocalTimerOperate(const RtmScriptLocalTimerOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

    const std::string& GetParts() const { return m_parts; }
    int32_t GetReset() const { return m_reset; }
    float GetSpeed() const { return m_speed; }

private:
    std::string m_parts;
    int32_t m_enable = 0;
    int32_t m_play = 0;
    int32_t m_reset = 0;
    float m_speed = 1.0f;
};

class RtmAppScriptResource::RtmScriptPartsVisibleOperate final : public RtmScriptKindBase<17> {
public:
    explicit RtmScriptPartsVisibleOperate(const qmx::xml::CElement& element);
    // Parts, Visible.
    explicit RtmScriptPartsVisibleOperate(qmgl::CByteArrayInputStream* cursor);
    RtmScriptPartsVisibleOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptPartsVisibleOperate(const RtmScriptPartsVisibleOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

private:
    std::string m_parts;
    int32_t m_visible = 0;
};

class RtmAppScriptResource::RtmScriptSubTitleOperate final : public RtmScriptKindBase<24> {
public:
    explicit RtmScriptSubTitleOperate(const qmx::xml::CElement& element) : RtmScriptKindBase(element) {}
    // MessageId, VoiceLanguage.
    explicit RtmScriptSubTitleOperate(qmgl::CByteArrayInputStream* cursor);
    RtmScriptSubTitleOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptSubTitleOperate(const RtmScriptSubTitleOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement) const override {}

    int32_t GetMessageId() const { return m_messageId; }
    int32_t GetVoiceLanguage() const { return m_voiceLanguage; }

private:
    int32_t m_messageId = 0;
    int32_t m_voiceLanguage = 2;
};

class RtmAppScriptResource::RtmScriptTitleLogoOperate final : public RtmScriptKindBase<28> {
public:
    explicit RtmScriptTitleLogoOperate(const qmx::xml::CElement& element) : RtmScriptKindBase(element) {}
    explicit RtmScriptTitleLogoOperate(qmgl::CByteArrayInputStream* cursor) : RtmScriptKindBase(cursor) {}
    RtmScriptTitleLogoOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptTitleLogoOperate(const RtmScriptTitleLogoOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override { WriteBaseXml(parent); }
};

class RtmAppScriptResource::RtmScriptStaffRollOperate final : public RtmScriptKindBase<30> {
public:
    explicit RtmScriptStaffRollOperate(const qmx::xml::CElement& element);
    // framelength.
    explicit RtmScriptStaffRollOperate(qmgl::CByteArrayInputStream* cursor);
    RtmScriptStaffRollOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptStaffRollOperate(const RtmScriptStaffRollOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

    int32_t GetFrameLength() const { return m_frameLength; }

private:
    int32_t m_frameLength = 0;
};

class RtmAppScriptResource::RtmScriptVibrateOperate final : public RtmScriptKindBase<29> {
public:
    explicit RtmScriptVibrateOperate(const qmx::xml::CElement& element);
    // type.
    explicit RtmScriptVibrateOperate(qmgl::CByteArrayInputStream* cursor);
    RtmScriptVibrateOperate(const char* target, float frame) : RtmScriptKindBase(target, frame) {}
    RtmScriptVibrateOperate(const RtmScriptVibrateOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;

private:
    int32_t m_type = 0;
};

}  // namespace Rtm
