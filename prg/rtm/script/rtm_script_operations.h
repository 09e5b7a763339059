// The operation kinds of a cutscene script, by element name and compiled
// type (0-30; "CutInfo" has no compiled type), with their constant class
// answers. Every kind but "CutInfo" is an Rtm::RtmScriptKindOperate<type>,
// named after its element inside Rtm::RtmAppScriptResource
// (RtmScriptLocalLightOperate, ...); the kinds whose compiled records
// carry further fields hold them and read them in record order. What each
// kind does when it fires comes with the kind's own operation set; until
// then it fires nothing and writes only its base attributes.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>

#include "rtm/script/rtm_script_operate_base.h"

namespace Rtm {

constexpr int32_t kRtmScriptTypeCount = 31;  // compiled types 0-30
constexpr int32_t kRtmScriptCutInfoKind = 31;  // the kind row of "CutInfo"

struct RtmScriptKindInfo {
    const char* name;
    bool flag1;
    bool flag2;
    bool flag3;
    bool skippedOnRestart;
};

// Rows 0-30 by compiled type, row 31 "CutInfo".
extern const RtmScriptKindInfo kRtmScriptKinds[kRtmScriptTypeCount + 1];
// The kind row of an element name (exact, case-sensitive); -1 for none.
int32_t FindRtmScriptKind(const char* name);

// The further fields of the compiled records, zero where the kind's XML
// attributes have not come yet.
struct RtmScriptExtraFields {
    std::string parts;         // 15 LocalTimer, 17 PartsVisible
    int32_t values[4] = {};    // in record order
    float reals[2] = {};       // in record order
    uint8_t byteFlag = 0;      // 25 StageEffect
};

template <int32_t kType>
class RtmScriptKindOperate final : public RtmScriptOperateBase {
    static_assert(kType >= 0 && kType < kRtmScriptTypeCount);

public:
    explicit RtmScriptKindOperate(const qmx::xml::CElement& element) : RtmScriptOperateBase(element) {}
    // Reads the base fields, then the kind's further fields.
    explicit RtmScriptKindOperate(qmgl::CByteArrayInputStream* cursor);
    RtmScriptKindOperate(const RtmScriptKindOperate&) = default;

    RtmScriptOperateBase* Clone() const override { return CloneRtmScriptOperate(*this); }
    void Execute(RtmEventPlayer*, float, float) override {}
    void WriteXml(qmx::xml::CElement parent) const override { WriteBaseXml(parent); }
    const char* GetName() const override { return kRtmScriptKinds[kType].name; }
    bool ClassFlag1() const override { return kRtmScriptKinds[kType].flag1; }
    bool ClassFlag2() const override { return kRtmScriptKinds[kType].flag2; }
    bool ClassFlag3() const override { return kRtmScriptKinds[kType].flag3; }
    bool IsSkippedOnCutRestart() const override { return kRtmScriptKinds[kType].skippedOnRestart; }

    const RtmScriptExtraFields& GetExtra() const { return m_extra; }

private:
    RtmScriptExtraFields m_extra;
};

// Makes the operation of a kind row (0-30; "CutInfo" is the resource's)
// from the game arena; null when the arena refuses or the row is not one.
RtmScriptOperateBase* CreateRtmScriptOperate(int32_t type, const qmx::xml::CElement& element);
// The same from a compiled record whose type and size are read; null also
// when the cursor failed inside the record (nothing is kept then).
RtmScriptOperateBase* ReadRtmScriptOperate(int32_t type, qmgl::CByteArrayInputStream* cursor);
// The further fields of a compiled operation; null for another kind.
const RtmScriptExtraFields* GetRtmScriptExtra(const RtmScriptOperateBase* operation);

}  // namespace Rtm
