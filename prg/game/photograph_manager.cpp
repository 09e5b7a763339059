#include "game/photograph_manager.h"

#include "app/singleton_ptr.h"

namespace Game::Photograph {

PhotographManager* PhotographManager::GetInstance()
{
    return System::SingletonPtr<PhotographManager>::Holder().Peek();
}

void PhotographManager::Update(Graphics::Renderer* /*renderer*/)
{
    ++m_frames;
}

}  // namespace Game::Photograph

namespace Game {

void InitializePhotographManager()
{
    System::SingletonPtr<Photograph::PhotographManager>::GetInstance();
}

}  // namespace Game
