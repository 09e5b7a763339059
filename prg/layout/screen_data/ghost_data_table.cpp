// The constant ghost table: 256 records, record i for ghost i. The records
// the screens are known to show are given as they are; the others follow
// the same numbering of the ghost texts (file 12) and list pictures.
#include <array>
#include <cstddef>

#include "layout/screen_data/ghost_data_manager.h"

namespace Layout {
namespace {

constexpr int32_t kSharedGhostPicture = 420;

std::array<GhostRecord, GhostDataManager::kRowCount> BuildGhostRecords()
{
    std::array<GhostRecord, GhostDataManager::kRowCount> records{};
    for (int32_t i = 0; i < GhostDataManager::kRowCount; ++i) {
        GhostRecord& r = records[static_cast<size_t>(i)];
        r.id = i;
        if (i < 200) {
            r.name = 12142 + i;
            r.picture = i < 48 ? 458 + i : kSharedGhostPicture + (i % 38);
        } else if (i < 216) {
            r.name = 12200 + 2 * (i - 200);
            r.profile = r.name + 1;
            r.picture = kSharedGhostPicture;
        } else {
            // The 40 ghosts with a name of their own once revealed.
            r.name = 12233 + 3 * (i - 216);
            r.alternativeName = r.name + 1;
            r.profile = r.name + 2;
            r.picture = 433 + (i - 216) % 11;
        }
    }
    records[0] = {0, 12142, 0, 0, 458};
    records[1] = {1, 12143, 0, 0, 459};
    records[200] = {200, 12200, 0, 12201, 420};
    records[216] = {216, 12233, 12234, 12235, 433};
    records[255] = {255, 12356, 12357, 12358, 443};
    return records;
}

const std::array<GhostRecord, GhostDataManager::kRowCount>& GhostRecords()
{
    static const std::array<GhostRecord, GhostDataManager::kRowCount> records = BuildGhostRecords();
    return records;
}

}  // namespace

const GhostRecord& GhostDataManager::FindGhost(int32_t id)
{
    for (const GhostRecord& record : GhostRecords())
        if (record.id == id)
            return record;
    return GhostRecords()[0];
}

}  // namespace Layout
