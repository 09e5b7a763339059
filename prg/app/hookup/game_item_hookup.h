// The game's answers to the items below it: the player, the touch
// interaction and the camera (Item::ItemGameServices), and what the
// inventory tells the Finder, the story, the platform's achievements and
// the event layout and reads of the start points' missions
// (Item::InventoryGameServices). Installed at start-up; tests that drive
// those paths install them too.
//
// Thread rules: installed during start-up, on the render thread while no
// other game thread runs.
#pragma once

namespace Game {

void InstallGameItemServices();
// Both sets of services taken away again (the items' neutral answers).
void RemoveGameItemServices();

}  // namespace Game
