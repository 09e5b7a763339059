#include "menu/mission_select/costume_work_record.h"

#include "item/equipment/costume_data.h"
#include "layout/mission_select/costume_catalogue.h"

namespace Menu {
namespace {

bool IsWorkCharacter(int32_t character)
{
    return character >= 0 && character < CostumeWorkRecord::kCharacterCount;
}

}  // namespace

void CostumeWorkRecord::Capture()
{
    const CostumeData* data = CostumeData::GetInstance();
    for (int32_t c = 0; c < kCharacterCount; ++c) {
        choices[c][0] = data->GetCharacterCostume(c);
        for (int32_t kind = 0; kind < CostumeData::kAccessoryTypeCount; ++kind)
            choices[c][1 + kind] = data->GetAccessorySelection(c, kind);
        shownCostume[c] = kNoCostume;
    }
}

void CostumeWorkRecord::Apply() const
{
    CostumeData* data = CostumeData::GetInstance();
    for (int32_t c = 0; c < kCharacterCount; ++c) {
        data->SetCharacterCostume(c, choices[c][0]);
        for (int32_t kind = 0; kind < CostumeData::kAccessoryTypeCount; ++kind)
            data->SetAccessorySelection(c, kind, choices[c][1 + kind]);
    }
}

bool CostumeWorkRecord::HasChanges() const
{
    const CostumeData* data = CostumeData::GetInstance();
    for (int32_t c = 0; c < kCharacterCount; ++c) {
        if (choices[c][0] != data->GetCharacterCostume(c))
            return true;
        for (int32_t kind = 0; kind < CostumeData::kAccessoryTypeCount; ++kind)
            if (choices[c][1 + kind] != data->GetAccessorySelection(c, kind))
                return true;
    }
    return false;
}

bool CostumeWorkRecord::IsCategoryEntryEquipped(int32_t character, int32_t category, int32_t row) const
{
    const CostumeCatalogueRow* found = CostumeCatalogue::GetRow(character, category, row);
    return found != nullptr && IsWorkCharacter(character) && choices[character][category] == found->id;
}

bool CostumeWorkRecord::IsEntryEquipped(int32_t character, int32_t entry) const
{
    if (entry < 0 || entry >= CostumeCatalogue::GetEntryCount(character))
        return false;
    const CostumeEntryPlace place = CostumeCatalogue::SplitEntry(character, entry);
    return IsCategoryEntryEquipped(character, place.category, place.row);
}

bool CostumeWorkRecord::IsEntryOwned(int32_t character, int32_t entry) const
{
    const CostumeEntryPlace place = CostumeCatalogue::SplitEntry(character, entry);
    return IsCostumeRowOwned(character, place.category, place.row);
}

bool IsCostumeRowOwned(int32_t character, int32_t category, int32_t row)
{
    const CostumeCatalogueRow* found = CostumeCatalogue::GetRow(character, category, row);
    if (found == nullptr)
        return false;
    const CostumeData* data = CostumeData::GetInstance();
    if (category == CostumeCatalogue::kCostumeCategory)
        return data->IsCostumeUnlocked(CostumeCatalogue::GetCostumeCharacter(character), found->id);
    return data->IsAccessoryUnlocked(CostumeCatalogue::CategoryToAccessoryKind(category), found->id);
}

bool CostumeWorkRecord::IsCategoryWorn(int32_t character, int32_t category) const
{
    for (int32_t row = 0; row < CostumeCatalogue::GetCount(character, category); ++row)
        if (IsCategoryEntryEquipped(character, category, row))
            return true;
    return false;
}

}  // namespace Menu
