// The motion-key tables: per character type, records of a motion key and up
// to three variant rows of six motion numbers (one per state column, -1:
// none). Types 1, 3 and 4 share one layout (types 3 and 4 one table, type 1
// its own), type 5 has its own, and the cast types share one table. The
// rows are content; the built-in tables carry the rows the game code relies
// on and those of the template game's playable characters and companion,
// and content or tests install full tables.
//
// Thread rules: installed at start-up, read on the update thread.
#pragma once
#include <cstdint>

namespace Character {

struct MotionKeyRecord {
    static constexpr int32_t kRowCount = 3;
    static constexpr int32_t kColumnCount = 6;
    uint32_t key = 0;
    const int32_t* rows[kRowCount] = {nullptr, nullptr, nullptr};  // each kColumnCount numbers
};

// The types that have a table, in search order.
constexpr int32_t kMotionKeyTypeCount = 14;
extern const int32_t kMotionKeyTypes[kMotionKeyTypeCount];

// The record of `key` for `type`, null when the type has no table or the
// table no such key. Records are sorted by key.
const MotionKeyRecord* FindMotionKey(int32_t type, uint32_t key);

// Replaces the table of every type that shares `type`'s table (the records
// must stay alive and sorted); null restores the built-in table.
void InstallMotionKeyTable(int32_t type, const MotionKeyRecord* begin, const MotionKeyRecord* end);

}  // namespace Character
