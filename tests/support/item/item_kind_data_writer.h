// The item data block the common data set carries: a name-index table of
// item kind names whose word at byte 12 locates the 12-byte records that
// follow it (hit flags, damage, push), the n-th name owning the n-th
// record. The kinds are given by name, so the writer needs nothing of the
// game.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct ItemKindRecordSpec {
    std::string kind;  // the kind's name ("PUT_FILM")
    uint32_t hitFlags = 0;
    int32_t damage = 0;
    float push = 0.0f;
};

// The names' table (4-aligned), then the records in the order given.
std::vector<uint8_t> BuildItemKindData(const std::vector<ItemKindRecordSpec>& records);

}  // namespace testsupport
