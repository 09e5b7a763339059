// The retiring of hit particles with the game sound running: one sound for
// several particles ending together, the rest counted up to three.
#include <gtest/gtest.h>

#include <optional>

#include "../../sound/game_sound_rig.h"
#include "game/battle/hit_particle_manager.h"
#include "item/item_manager.h"
#include "sound/se/game_se_manager.h"
#include "support/item/item_manager_scope.h"

namespace soundtest {
namespace {

class HitParticleSoundTest : public GameSoundFixture {
protected:
    void SetUp() override
    {
        // A sound manager made by earlier tests without the sound running
        // would be the one asked here.
        System::SingletonPtr<Sound::GameSoundManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        GameSoundFixture::SetUp();
        items.emplace();  // over the rig's game arena
        manager = Game::Battle::HitParticleManager::GetInstance();
        manager->Start();
        ASSERT_TRUE(manager->HasOwner());
    }
    void TearDown() override
    {
        manager->Stop();
        System::SingletonPtr<Game::Battle::HitParticleManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        items.reset();
        GameSoundFixture::TearDown();
    }

    std::optional<testsupport::ItemManagerScope> items;
    Game::Battle::HitParticleManager* manager = nullptr;
};

TEST_F(HitParticleSoundTest, SeveralEndingInOneUpdatePlayOnceAndCountAtMostThree)
{
    Se().Update(0.1f);  // well past any earlier rapid sound
    const int32_t busy = Se().CountBusySlots();
    manager->Emit(nullptr, 0, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 6);
    const Item::ItemRange range = Item::CollectItemsOfOwner(manager->GetOwner());
    ASSERT_EQ(range.count, 6u);
    for (auto it = range.first; it != range.end; ++it)
        Item::GetTypedWork<Item::GhostHitParticle>(it->second)->state = 0;
    manager->Update(1.0f / 60.0f);
    EXPECT_EQ(Item::GhostHitParticle::GetLiveCount(), 0);
    EXPECT_EQ(Se().CountBusySlots(), busy + 1) << "one particle sound plays";
    EXPECT_EQ(Se().GetRapidRepeatCount(), 3) << "five more asked for, three kept";
}

}  // namespace
}  // namespace soundtest
