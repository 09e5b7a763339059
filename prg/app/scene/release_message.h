// The announcement of a newly released extra, which the out-game scenes show
// one at a time before their menus open: the n-th released-but-unseen extra
// (counted from 0 in extra order) in the common window, as an "ok" message
// with the extra's name text when it has one.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game {

// Opens the common window for the n-th new extra; nothing for an n past the
// last (or without the window).
void OpenReleaseMessage(int32_t n);

}  // namespace Game
