// Character::ActModeNameTable and Character::ActMacroNameTable: the global
// ids of behaviour modes (163 names) and act macros (411 names). A name's id
// is its position in its table; -1 is the invalid id.
//
// Lookup hashes the name's bytes with MurmurHash2 seeded with
// length XOR 0x9E3779B9, takes the bucket hash mod N and walks that
// bucket's chain. The published positions leave some buckets without a
// name of their own at the bucket's position, so the chains hang from a
// table of bucket heads instead of starting at the bucket's position;
// every name keeps its id.
//
// The tables are built once, on first use (thread-safe); after that any
// thread may read.
#pragma once
#include <cstdint>

namespace Character {

// A name as characters and length; no terminator required.
struct ActNameView {
    const char* name = nullptr;
    uint64_t length = 0;
};

class ActModeNameTable {
public:
    static constexpr int32_t InvalidId = -1;
    static constexpr int32_t kCount = 163;
    // The id of a name, -1 when absent (lengths must match exactly).
    static int32_t FindId(const ActNameView& name);
    // The name of an id; outside 0..162 the empty name.
    static ActNameView GetName(int32_t id);
};

class ActMacroNameTable {
public:
    static constexpr int32_t InvalidId = -1;
    static constexpr int32_t kCount = 411;
    static int32_t FindId(const ActNameView& name);
    // The same for a {pointer, length} record held by the caller; null: -1.
    static int32_t FindIdByString(const ActNameView* record);
    static ActNameView GetName(int32_t id);
};

}  // namespace Character
