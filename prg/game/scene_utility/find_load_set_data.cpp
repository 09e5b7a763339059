#include "game/scene_utility/find_load_set_data.h"

#include "system/loadset/load_set.h"

namespace Game::SceneUtility {

System::TextureDataResource* FindLoadSetData(const LoadSet* loadSet)
{
    return loadSet != nullptr ? loadSet->FindTextureData() : nullptr;
}

}  // namespace Game::SceneUtility
