// Rtm::RtmLoadListResource: the load list of a cutscene event
// (".loadlist", XML): which load sets and stages the event needs in which
// event bank slots, where to wait for the event to reach a frame, and when
// a slot may be given back. The event player runs it with a cursor, one
// operation after another, each until it reports finished.
//
// XML: the root's direct children in order, "LoadObject" (Target: load-set
// name; BankType: "STAGE" 0 / "CHARA" 1, whole-string, else 0; BankID),
// "LoadStage" (Target: hexadecimal stage id), "UnloadBankWait" (BankType,
// BankID) and "WaitFrame" (Target: decimal frame). Other elements, and
// everything nested below an element, are ignored; a missing root gives an
// empty list.
//
// Thread rules: loaded and run on the update thread.
#pragma once
#include <cstdint>
#include <deque>

#include "system/resource/file/file_backed_resource.h"

namespace qmx::xml {
class CElement;
}

namespace Rtm {

class RtmEventPlayer;

class RtmLoadScriptOperateBase {
public:
    virtual ~RtmLoadScriptOperateBase() = default;
    // True when the operation has finished; false to be asked again.
    virtual bool Execute(RtmEventPlayer* player) = 0;
};

// Load-set index of no load set.
constexpr int32_t kRtmNoLoadSetIndex = 0xFFFF;
// Bank types of the event's bank slots.
constexpr int32_t kRtmStageBankType = 0;
constexpr int32_t kRtmCharacterBankType = 1;

class RtmLoadListResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    class RtmLoadScriptLoadObjectOperate;
    class RtmLoadScriptLoadStageOperate;
    class RtmLoadScriptUnloadBankWaitOperate;
    class RtmLoadScriptWaitFrameOperate;

    RtmLoadListResource(const char* path, qmgl::IMemoryAllocator* allocator);
    ~RtmLoadListResource() override;

    void Load();
    void Parse() override { Load(); }
    // Parses a zero-terminated XML text.
    void ParseXmlText(const char* text);
    void ParseXmlElement(qmx::xml::CElement element);

    int32_t GetOperateCount() const { return static_cast<int32_t>(m_operations.size()); }
    const RtmLoadScriptOperateBase* GetOperate(int32_t index) const { return m_operations[static_cast<size_t>(index)]; }
    // False for an index outside the list, else the operation's answer.
    bool ExecuteOperate(int32_t index, RtmEventPlayer* player);

private:
    std::deque<RtmLoadScriptOperateBase*> m_operations;
};

class RtmLoadListResource::RtmLoadScriptLoadObjectOperate final : public RtmLoadScriptOperateBase {
public:
    RtmLoadScriptLoadObjectOperate(int32_t loadSet, int32_t bankType, int32_t bankId)
        : loadSet(loadSet), bankType(bankType), bankId(bankId)
    {
    }
    bool Execute(RtmEventPlayer* player) override;
    int32_t loadSet;
    int32_t bankType;
    int32_t bankId;
};

class RtmLoadListResource::RtmLoadScriptLoadStageOperate final : public RtmLoadScriptOperateBase {
public:
    explicit RtmLoadScriptLoadStageOperate(uint32_t stageId) : stageId(stageId) {}
    bool Execute(RtmEventPlayer* player) override;
    uint32_t stageId;
};

class RtmLoadListResource::RtmLoadScriptUnloadBankWaitOperate final : public RtmLoadScriptOperateBase {
public:
    RtmLoadScriptUnloadBankWaitOperate(int32_t bankType, int32_t bankId) : bankType(bankType), bankId(bankId) {}
    bool Execute(RtmEventPlayer* player) override;
    int32_t bankType;
    int32_t bankId;
};

class RtmLoadListResource::RtmLoadScriptWaitFrameOperate final : public RtmLoadScriptOperateBase {
public:
    explicit RtmLoadScriptWaitFrameOperate(int32_t frame) : frame(frame) {}
    bool Execute(RtmEventPlayer* player) override;
    int32_t frame;
};

}  // namespace Rtm
