// The story code's current resource deliverer: the scene that runs the
// story names itself here when a run starts, so that the story code can ask
// it for resources.
//
// Thread rules: update thread only.
#pragma once

namespace Game::SceneUtility {
class ResourceDeliver;
}

namespace Game::Story {

// Null for none (the start, and after the scene that set it is gone).
void SetCurrentDeliverer(SceneUtility::ResourceDeliver* deliverer);
SceneUtility::ResourceDeliver* GetCurrentDeliverer();

}  // namespace Game::Story
