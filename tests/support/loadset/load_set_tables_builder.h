// Synthetic load-set id tables for tests: every row neutral (no stage,
// character, item, zone, cutscene or object), then the rows a test fills;
// `view` is what System::LoadSetIdHelper::SetTables takes. Header-only.
#pragma once
#include <cstdint>

#include "system/loadset/load_set_factory.h"
#include "system/loadset/load_set_id_tables.h"

namespace testsupport {

struct LoadSetTablesBuilder {
    System::LoadSetStageRow stage[System::kLoadSetCount];
    System::LoadSetCharacterRow character[System::kLoadSetCount];
    System::LoadSetItemRow item[System::kLoadSetCount];
    System::LoadSetZoneRow zone[System::kLoadSetCount];
    System::LoadSetCutsceneRow cutscene[System::kLoadSetCount];
    System::LoadSetObjectRow object[System::kLoadSetCount];
    System::LoadSetIdTables view;

    LoadSetTablesBuilder()
    {
        for (int32_t i = 0; i < System::kLoadSetCount; ++i) {
            stage[i] = {i, 0, 0, 0};
            character[i] = {i, 0, System::kNoLoadSet, 1};
            item[i] = {i, System::kNoItemId, System::kNoLoadSet};
            zone[i] = {i, 0, 0, System::kNoLoadSet};
            cutscene[i] = {i, System::kNoLoadSet, System::kNoLoadSet};
            object[i] = {i, 0, nullptr};
        }
        view = {stage, character, item, zone, cutscene, object};
    }
};

}  // namespace testsupport
