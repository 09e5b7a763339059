#include "character/model/package_model_data.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "character/model/character_model_setup.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"
#include "system/resource/model_package_resource.h"

namespace Character {
namespace {

struct PackageModelData {
    CharacterModelData data;
    CharacterModelEntry entries[kMostPackageModels];
};

// The records characters own, to tell them from the records their owners
// keep (a type's table, a preview's).
std::vector<const void*>& OwnedRecords()
{
    static std::vector<const void*> records;
    return records;
}

}  // namespace

CharacterModelData* MakePackageModelData(const System::ModelPackageResource* package, qmgl::IMemoryAllocator* arena)
{
    if (package == nullptr || arena == nullptr || package->GetEntryCount() == 0)
        return nullptr;
    void* memory = arena->AllocateAligned(sizeof(PackageModelData), alignof(PackageModelData), &qmgl::kDefaultTag);
    if (memory == nullptr)
        return nullptr;
    auto* made = ::new (memory) PackageModelData();
    const uint64_t count = std::min<uint64_t>(package->GetEntryCount(), kMostPackageModels);
    for (uint64_t i = 0; i < count; ++i)
        made->entries[i].resource = package->GetEntry(i)->model;
    made->entries[0].attachmentCount = static_cast<int32_t>(count) - 1;
    made->data.entries = made->entries;
    made->data.entryCount = static_cast<int32_t>(count);
    // The package's own name index names the models and their parts: the
    // record reads it in place (the package outlives the characters made
    // from it), its string block after the slots and any values.
    const qmx::data::NameIndexTable& names = package->GetNameIndex();
    qmx::data::ByteRange strings = qmx::data::NameIndexTable::GetDataAfterSlots(names);
    const uint64_t values = names.hasValues ? uint64_t{names.slotCount} * sizeof(uint32_t) : 0;
    if (values <= strings.size) {
        made->data.partNames = names;
        made->data.partNameStrings = qmx::data::ByteRange{strings.data + values, strings.size - values};
    }
    // The record is its first member: the block and the record are one address.
    static_assert(offsetof(PackageModelData, data) == 0);
    return &made->data;
}

void SetupModelFromPackage(CharacterObject* character, const System::ModelPackageResource* package)
{
    if (character == nullptr || package == nullptr)
        return;
    CharacterModelData* data = MakePackageModelData(package, System::get_game_allocator());
    if (data == nullptr)
        return;
    const void* before = character->modelData;
    OwnedRecords().push_back(data);
    SetupModel(character, data, 0);
    if (character->modelData != data) {
        ReleaseOwnedModelData(data);
        return;
    }
    if (before != data)
        ReleaseOwnedModelData(before);
}

bool ReleaseOwnedModelData(const void* modelData)
{
    std::vector<const void*>& owned = OwnedRecords();
    const auto found = std::find(owned.begin(), owned.end(), modelData);
    if (modelData == nullptr || found == owned.end())
        return false;
    owned.erase(found);
    if (qmgl::IMemoryAllocator* arena = System::get_game_allocator())
        arena->Free(const_cast<void*>(modelData));
    return true;
}

}  // namespace Character
