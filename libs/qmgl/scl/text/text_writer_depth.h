// Limits of the text writer's backtracking, shared by its two source files.
// Backtracking replays through PutChar, which may backtrack again; nesting
// deeper than the limit gives the text up instead of exhausting the stack.
#pragma once
#include <cstdint>

namespace qmgl::scl {

constexpr int32_t kMaxBacktrackDepth = 32;
// Attempts at one character (or hyphen point) after backtracking.
constexpr int32_t kMaxRetries = 64;

// Counts one level of nesting for the duration of a scope.
struct S_BACKTRACK_DEPTH {
    int32_t& depth;
    explicit S_BACKTRACK_DEPTH(int32_t& value) : depth(value) { ++depth; }
    ~S_BACKTRACK_DEPTH() { --depth; }
    S_BACKTRACK_DEPTH(const S_BACKTRACK_DEPTH&) = delete;
    S_BACKTRACK_DEPTH& operator=(const S_BACKTRACK_DEPTH&) = delete;
    bool TooDeep() const { return depth > kMaxBacktrackDepth; }
};

}  // namespace qmgl::scl
