// The list types of the route graph: standard vectors over the game arena.
#pragma once
#include <vector>

#include "system/memory/byte_allocator.h"

namespace Game::RouteSearch {

template <class T>
using GameList = std::vector<T, System::arena_allocator<T, System::get_game_allocator>>;

}  // namespace Game::RouteSearch
