// Game::PhotoMode::ExpressionTable: the facial expressions photo mode
// offers each character type, in the order they are offered: the facial id
// handed to the copy's facial motion and the message id of the
// expression's name. Every type's rows are adjacent; a type without rows
// has no expression to choose.
//
// Thread rules: constant data; any thread.
#pragma once
#include <cstdint>

namespace Game::PhotoMode {

struct ExpressionEntry {
    int32_t characterType;
    int32_t facialId;
    int32_t expressionName;  // message id
};

constexpr int32_t kExpressionEntryCount = 99;

// The whole table, kExpressionEntryCount entries.
const ExpressionEntry* GetExpressionTable();

// A type's expressions: adjacent entries of the table; none (null, 0) for a
// character type that no entry names.
struct ExpressionList {
    const ExpressionEntry* entries;
    int32_t count;
};
ExpressionList GetExpressionList(int32_t characterType);

}  // namespace Game::PhotoMode
