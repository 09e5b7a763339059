// The bank rig with the game stage manager on it: stage sets 0-63 carry the
// ids of the factory table's first 64 rows, the background bank has four
// slots and the stage bank as many as asked, stages come from the given
// plain-stage builder, the manager reaches them through the game's stage
// services, and teardown drops the manager, the services and every stage.
//
// Header-only, for the game's test program.
#pragma once
#include <cstdint>

#include "app/hookup/game_system_hookup.h"
#include "game/stage/stage_factory_table.h"
#include "game/stage/stage_registry.h"
#include "support/loadset/bank_rig.h"
#include "system/game_stage_manager.h"
#include "system/singleton_ptr.h"
#include "system/stage_area_manager.h"

namespace testsupport {

// Stage set i holds the stage of row i of the factory table.
inline uint32_t FactoryStageId(int32_t index)
{
    return Stage::GetStageFactoryTable()[index].id;
}

class StageBankRig : public BankRig {
protected:
    void SetUpStageBanks(int32_t stageSlots, Stage::PlainStageBuilder builder)
    {
        BankRig::SetUp();
        for (int32_t i = 0; i < 64; ++i)
            m_tables.stage[i].stageId = FactoryStageId(i);
        System::LoadSetIdHelper::GetInstance()->BuildMaps();
        Game::BgBankManager::GetInstance()->Initialize(64 * 1024, 4 * 64 * 1024, 4);
        Game::StageBankManager::GetInstance()->Initialize(64 * 1024, uint64_t(stageSlots) * 64 * 1024, stageSlots);
        Stage::ResetStageRegistry();
        Stage::SetPlainStageBuilder(builder);
        Game::InstallGameStageServices();
        m_stages = Game::GameStage::GameStageManager::GetInstance();
    }
    void TearDownStageBanks()
    {
        m_stages->Finalize();
        System::SingletonPtr<Game::GameStage::GameStageManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        Stage::DestroyAllStages();
        Stage::SetPlainStageBuilder(nullptr);
        Game::GameStage::SetStageRegistryServices(Game::GameStage::StageRegistryServices{});
        Game::SetStageAreaPauseHook(nullptr);
        BankRig::TearDown();
    }

    Game::GameStage::GameStageManager* m_stages = nullptr;
};

}  // namespace testsupport
