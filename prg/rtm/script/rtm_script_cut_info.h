// Rtm::RtmAppScriptResource::RtmScriptCutInfoOperate ("CutInfo"): starts a
// cut. "Target" names the cut whose operations run while it is the
// player's current cut, "TargetFrame" is the event frame the cut starts
// at, "Option" names the light area that lights the cut.
//
// Firing makes it the current cut, sets and snaps the cut's light area,
// resets the player's presentation state, seeds the global and the effect
// random generators with int(time) and resets the screen fade. A target
// that names no cut does all of this too; no cut operations run then.
//
// Thread rules: update thread only.
#pragma once
#include <string>

#include "rtm/script/rtm_app_script_resource.h"

namespace Rtm {

class RtmAppScriptResource::RtmScriptCutInfoOperate final : public RtmScriptOperateBase {
public:
    explicit RtmScriptCutInfoOperate(const qmx::xml::CElement& element);
    RtmScriptCutInfoOperate(const char* target, float frame, const char* option)
        : RtmScriptOperateBase(target, frame), m_option(option != nullptr ? option : "")
    {
    }
    RtmScriptCutInfoOperate(const RtmScriptCutInfoOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer* player, float time, float step) override;
    void WriteXml(qmx::xml::CElement parent) const override;
    const char* GetName() const override { return "CutInfo"; }
    bool ClassFlag1() const override { return false; }
    bool ClassFlag2() const override { return true; }
    bool ClassFlag3() const override { return true; }
    bool IsSkippedOnCutRestart() const override { return false; }

    const char* GetOption() const { return m_option.c_str(); }

private:
    std::string m_option;
};

}  // namespace Rtm
