#include "item/put/put_item.h"

#include "item/item_kinds.h"
#include "item/item_model_install.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/memory/arenas.h"
#include "system/milestone_report.h"

namespace Item {

const WorkTypeTag PutItem::kTypeTag{"PutItem"};

bool PutItem::Attach(Character::CharacterObject*, ItemObject* item)
{
    if (item == nullptr || item->model.model != nullptr || item->key.kind == kItemKindPutNoModel)
        return true;
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    const System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    const int32_t index = ids != nullptr ? ids->FindItemLoadSet(item->key.kind) : -1;
    const LoadSet* set = index >= 0 && sets != nullptr ? sets->FindLoadSet(static_cast<uint32_t>(index), 0) : nullptr;
    if (set == nullptr || !set->IsReady())
        return true;
    if (InstallItemModel(item, System::get_game_allocator(), set->FindModelData())) {
        const ItemKindName kind = GetItemKindName(item->key.kind);
        System::ReportMilestone("item: %.*s put, its model from load set %d", static_cast<int>(kind.length),
                                kind.name, index);
    }
    return true;
}

bool PutItem::Update(float dt, ItemObject* item)
{
    age += dt;
    UpdateItemObject(item, dt);
    return true;
}

}  // namespace Item
