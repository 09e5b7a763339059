#include "game/story/secret_release_manager.h"

#include "app/singleton_ptr.h"

namespace Game::SecretRelease {

SecretReleaseManager* SecretReleaseManager::GetInstance()
{
    return System::SingletonPtr<SecretReleaseManager>::GetInstance();
}

}  // namespace Game::SecretRelease
