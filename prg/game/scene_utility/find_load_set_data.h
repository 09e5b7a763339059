// Game::SceneUtility::FindLoadSetData: the texture data a load set carries
// for the scenes (the weather's rain textures in the in-game submission):
// its published slot 15, or that of the nearest parent set that has one.
//
// Thread rules: update thread.
#pragma once

class LoadSet;

namespace System {
class TextureDataResource;
}

namespace Game::SceneUtility {

// Null for a null set and when no set of the chain publishes the slot.
System::TextureDataResource* FindLoadSetData(const LoadSet* loadSet);

}  // namespace Game::SceneUtility
