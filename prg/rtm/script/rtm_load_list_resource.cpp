#include "rtm/script/rtm_load_list_resource.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "game/cutscene/cutscene_services.h"
#include "item/equipment/costume_data.h"
#include "qmgl/core/memory_allocator.h"
#include "qmx/xml/xml_document.h"
#include "qmx/xml/xml_element.h"
#include "rtm/rtm_event_player.h"
#include "rtm/object/rtm_object_timeline.h"
#include "system/game_stage_manager.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/loadset_list.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"

namespace Rtm {

namespace {

constexpr qmgl::S_ALLOCATION_TAG kLoadListTag{48, 0};

template <class T, class... Args>
RtmLoadScriptOperateBase* NewOperate(Args... args)
{
    void* memory = System::get_game_allocator()->AllocateAligned(sizeof(T), alignof(T), &kLoadListTag);
    return memory != nullptr ? ::new (memory) T(args...) : nullptr;
}

// Whole-string comparison: a shorter text is never read past its end.
int32_t BankTypeOf(const char* text)
{
    if (text == nullptr)
        return kRtmStageBankType;
    if (std::strcmp(text, "CHARA") == 0)
        return kRtmCharacterBankType;
    return kRtmStageBankType;
}

int32_t IntOf(const char* text, const char* format)
{
    int32_t value = 0;
    if (text != nullptr && std::sscanf(text, format, &value) == 1)
        return value;
    return 0;
}

}  // namespace

RtmLoadListResource::RtmLoadListResource(const char* path, qmgl::IMemoryAllocator* allocator)
    : FileBackedResource(path, allocator)
{
    nulTerminate = true;
}

RtmLoadListResource::~RtmLoadListResource()
{
    for (RtmLoadScriptOperateBase* operation : m_operations) {
        operation->~RtmLoadScriptOperateBase();
        System::get_game_allocator()->Free(operation);
    }
    m_operations.clear();
}

void RtmLoadListResource::Load()
{
    ParseImageText([this](const char* text) { ParseXmlText(text); });
}

void RtmLoadListResource::ParseXmlText(const char* text)
{
    qmx::xml::CDocument document;
    if (!document.Parse(text))
        return;
    // A missing root is an empty list.
    if (qmx::xml::CElement root = document.FirstChildElement(); root)
        ParseXmlElement(root.FirstChildElement());
}

void RtmLoadListResource::ParseXmlElement(qmx::xml::CElement element)
{
    for (; element; element = element.NextSiblingElement()) {
        const char* name = element.GetName();
        RtmLoadScriptOperateBase* operation = nullptr;
        if (std::strcmp(name, "LoadObject") == 0) {
            const char* target = element.GetAttribute("Target");
            int32_t set = target != nullptr ? System::LoadSetIdHelper::GetInstance()->FindObjectLoadSet(target)
                                            : kRtmNoLoadSetIndex;
            if (set < 0)
                set = kRtmNoLoadSetIndex;
            operation = NewOperate<RtmLoadScriptLoadObjectOperate>(set, BankTypeOf(element.GetAttribute("BankType")),
                                                                   IntOf(element.GetAttribute("BankID"), "%d"));
        } else if (std::strcmp(name, "LoadStage") == 0) {
            uint32_t id = 0;
            if (const char* target = element.GetAttribute("Target"); target == nullptr ||
                                                                      std::sscanf(target, "%x", &id) != 1)
                id = 0;
            operation = NewOperate<RtmLoadScriptLoadStageOperate>(id);
        } else if (std::strcmp(name, "UnloadBankWait") == 0) {
            operation = NewOperate<RtmLoadScriptUnloadBankWaitOperate>(BankTypeOf(element.GetAttribute("BankType")),
                                                                       IntOf(element.GetAttribute("BankID"), "%d"));
        } else if (std::strcmp(name, "WaitFrame") == 0) {
            operation = NewOperate<RtmLoadScriptWaitFrameOperate>(IntOf(element.GetAttribute("Target"), "%d"));
        }
        if (operation != nullptr)
            m_operations.push_back(operation);
    }
}

bool RtmLoadListResource::ExecuteOperate(int32_t index, RtmEventPlayer* player)
{
    if (index < 0 || index >= GetOperateCount())
        return false;
    return m_operations[static_cast<size_t>(index)]->Execute(player);
}

bool RtmLoadListResource::RtmLoadScriptLoadObjectOperate::Execute(RtmEventPlayer*)
{
    System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    const int32_t current = FindWornCharacterLoadSet(ids->GetObjectCharacterId(loadSet));
    if (System::LoadSetManager* manager = System::LoadSetManager::GetInstance(); manager != nullptr && current >= 0)
        if (const LoadSet* set = manager->FindLoadSet(static_cast<uint32_t>(current), 0);
            set != nullptr && set->IsReady())
            return true;
    if (loadSet == kRtmNoLoadSetIndex)
        return true;
    Game::IngameCutsceneService& rtm = Game::GetIngameCutscenes();
    System::LoadsetList list;
    list.push_back(loadSet);
    if (bankType == kRtmStageBankType)
        rtm.LoadToStageBank(list, bankId);
    else if (bankType == kRtmCharacterBankType)
        rtm.LoadToCharacterBank(list, bankId);
    return true;
}

bool RtmLoadListResource::RtmLoadScriptLoadStageOperate::Execute(RtmEventPlayer*)
{
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    const int32_t set = ids->FindStageLoadSet(stageId);
    const Game::GameStage::GameStageManager::StageIdList list{stageId};
    const int32_t bank =
        ids->GetStageFlag(set) != 0 ? Game::GameStage::kBackgroundBank : Game::GameStage::kStageBank;
    Game::GameStage::GameStageManager::GetInstance()->RequestBankLoads(list, bank, 0);
    return true;
}

bool RtmLoadListResource::RtmLoadScriptUnloadBankWaitOperate::Execute(RtmEventPlayer* player)
{
    Game::IngameCutsceneService& rtm = Game::GetIngameCutscenes();
    System::LoadsetList sets;
    if (bankType == kRtmStageBankType)
        rtm.GetStageBankLoadsets(bankId, sets);
    else if (bankType == kRtmCharacterBankType)
        rtm.GetCharacterBankLoadsets(bankId, sets);
    int32_t released = 0;
    if (player != nullptr) {
        const float frame = player->GetFrame();
        for (int32_t set : sets)
            for (const auto& [key, timeline] : player->GetObjectTimelines())
                if (static_cast<int32_t>(timeline->GetCharacterLoadSetIndex()) == set && !timeline->HasEndedBy(frame))
                    return false;
        for (int32_t set : sets)
            for (const auto& [key, timeline] : player->GetObjectTimelines())
                if (static_cast<int32_t>(timeline->GetCharacterLoadSetIndex()) == set) {
                    timeline->Release();
                    ++released;
                }
    }
    uint32_t command = 0;
    if (bankType == kRtmStageBankType)
        command = rtm.ReleaseStageBank(bankId);
    else if (bankType == kRtmCharacterBankType)
        command = rtm.ReleaseCharacterBank(bankId);
    if (command != 0)
        System::ReportMilestone("cutscene: %s bank entry %d given back, %d object(s) let go",
                                bankType == kRtmStageBankType ? "stage" : "character", static_cast<int>(bankId),
                                static_cast<int>(released));
    return true;
}

bool RtmLoadListResource::RtmLoadScriptWaitFrameOperate::Execute(RtmEventPlayer* player)
{
    return player != nullptr && player->GetFrame() > static_cast<float>(frame);
}

}  // namespace Rtm
