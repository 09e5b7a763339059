// What a bank does to the load-set manager for a list of ids.
#include "system/bank/bank_game_services.h"
#include "system/bank/bank_manager.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"

namespace Game {

void LoadLoadsetList::operator()(const System::LoadsetList& list) const
{
    System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    for (const int32_t id : list)
        sets->Load(id, allocator, instance);
}

void ReleaseLoadsetList::operator()(const System::LoadsetList& list) const
{
    System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    for (const int32_t id : list) {
        // Characters made from the set go first: they use its resources. A
        // set that is no character's (type 0) takes no characters with it.
        const int32_t type = ids->GetCharacterId(id);
        if (type != 0)
            ReleaseBankCharacters(type, static_cast<int32_t>(instance));
        sets->Release(id, instance);
    }
}

}  // namespace Game
