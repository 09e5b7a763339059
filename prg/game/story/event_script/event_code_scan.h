// Game::Story::EventScript code scans: the story records one event's code
// names, collected from its first instruction up to its first end (opcode
// 1) or the end of its code. The story areas use them to know which boxes,
// cylinders, positions and touch ids a mission's events reach.
//
// Thread rules: pure functions of the code; update thread.
#pragma once
#include <cstdint>
#include <set>

namespace Game::Story::EventScript {

enum class EventRecordKind {
    Box,       // condition 9, opcode 328 (its box, operand 2), a candidate test 7 under opcode 53
    Cylinder,  // condition 10
    Position,  // the position-taking opcodes and condition 43
    TouchId,   // condition 44
};

// Adds the indices of `kind` that the `size` bytes of code at `code` name.
void CollectEventRecords(const uint8_t* code, uint32_t size, EventRecordKind kind, std::set<int32_t>* out);

}  // namespace Game::Story::EventScript
