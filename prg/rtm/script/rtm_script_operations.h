// The operation kinds of a cutscene script, by element name and compiled
// type (0-30; "CutInfo" has no compiled type), with their constant class
// answers. Each kind is a class named after its element inside
// Rtm::RtmAppScriptResource (RtmScriptLocalLightOperate, ...), made by the
// creation function of its group (rtm_script_operate_groups.h); the six
// groups between them make every compiled type.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <new>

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

// The name and the constant class answers of the kind of compiled type
// kType, from its row; the base of every kind's class.
template <int32_t kType>
class RtmScriptKindBase : public RtmScriptOperateBase {
    static_assert(kType >= 0 && kType < kRtmScriptTypeCount);

public:
    using RtmScriptOperateBase::RtmScriptOperateBase;

    const char* GetName() const override { return kRtmScriptKinds[kType].name; }
    bool ClassFlag1() const override { return kRtmScriptKinds[kType].flag1; }
    bool ClassFlag2() const override { return kRtmScriptKinds[kType].flag2; }
    bool ClassFlag3() const override { return kRtmScriptKinds[kType].flag3; }
    bool IsSkippedOnCutRestart() const override { return kRtmScriptKinds[kType].skippedOnRestart; }

protected:
    RtmScriptKindBase(const RtmScriptKindBase&) = default;
};

// Makes a T from the game arena: from `element` when given, else from the
// compiled record at `cursor`; null when the arena refuses.
template <class T>
RtmScriptOperateBase* MakeRtmScriptOperate(const qmx::xml::CElement* element, qmgl::CByteArrayInputStream* cursor)
{
    void* memory = AllocateRtmScriptOperate(sizeof(T), alignof(T));
    if (memory == nullptr)
        return nullptr;
    return element != nullptr ? static_cast<RtmScriptOperateBase*>(::new (memory) T(*element))
                              : static_cast<RtmScriptOperateBase*>(::new (memory) T(cursor));
}

// Makes the operation of a kind row (0-30; "CutInfo" is the resource's)
// from the game arena; null when the arena refuses or the row is not one.
RtmScriptOperateBase* CreateRtmScriptOperate(int32_t type, const qmx::xml::CElement& element);
// The same from a compiled record whose type and size are read; null also
// when the cursor failed inside the record (nothing is kept then).
RtmScriptOperateBase* ReadRtmScriptOperate(int32_t type, qmgl::CByteArrayInputStream* cursor);

}  // namespace Rtm
