// The names layout handles asked for and did not find: a pane or an
// animation a screen looks up that its layout file lacks. The screens carry
// on without it (the operation does nothing), so a content set that misses
// a name shows only here. The first kMostLookupMisses distinct misses are
// kept; the content checks read and clear them. The record lives beside
// the pane lookups (layout_object_panes.cpp).
//
// Thread rules: the update thread (where layout handles are used).
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace Layout {

constexpr size_t kMostLookupMisses = 64;

// Records "<what> <name>" once (what: "pane", "animation").
void NoteLookupMiss(const char* what, const std::string& name);
// The misses recorded since the last call, in order; clears them.
std::vector<std::string> TakeLookupMisses();

}  // namespace Layout
