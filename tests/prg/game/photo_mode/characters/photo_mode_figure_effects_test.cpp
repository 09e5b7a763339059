// What photo mode's take-over does to the effects riding on a character: a
// scene character that photo mode fades out takes its torch flame and light
// with it, and gets them back when photo mode gives the scene back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_manager.h"
#include "effect/effect_kinds.h"
#include "effect/effect_sound.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/kinds/torch_control_objects.h"
#include "graphics/frame/render_frame.h"
#include "prg/effect/effect_test_fixture.h"
#include "prg/game/photo_mode/photo_mode_characters_rig.h"
#include "support/effect/fake_effect_object.h"

namespace {

using Character::CharacterObject;

bool PlayNothing(int32_t, int32_t, CharacterObject*, int32_t, int32_t) { return true; }
void StopNothing(int32_t, int32_t, uint32_t) {}

class PhotoModeFigureEffectsTest : public phototest::PhotoModeCharactersRig {
protected:
    void SetUp() override
    {
        PhotoModeCharactersRig::SetUp();
        m_prototype = effecttest::MakePrototype(true, 7);
        ASSERT_NE(m_prototype, nullptr);
        effecttest::NamePackage(m_data, {"335_G_KIL_A_torch_a01"});
        m_data.SetEffect(0, m_prototype);
        Effect::EffectSoundHooks hooks;
        hooks.playOnCharacter = &PlayNothing;
        hooks.stopByKeyPair = &StopNothing;
        Effect::SetEffectSoundHooks(hooks);
    }
    void TearDown() override
    {
        if (m_torch != nullptr)
            Effect::FreeControlObject(m_torch);
        Effect::SetEffectSoundHooks(Effect::EffectSoundHooks{});
        m_data.SetEffect(0, nullptr);
        if (m_prototype != nullptr)
            m_prototype->ReleaseReference();
        PhotoModeCharactersRig::TearDown();
    }
    // A torch on `c`, and how many flames and lights its drawing queues.
    void CarryTorch(const CharacterObject* c)
    {
        Effect::AttachTargetKey key;
        key.type = c->GetKey().type;
        key.category = c->GetKey().category;
        key.id = c->GetKey().id;
        m_torch = static_cast<Effect::SKillerTorch*>(Effect::CreateSKillerTorch(0, 9, nullptr, 0));
        ASSERT_TRUE(m_torch->Initialize(&m_data, &key));
    }
    size_t QueuedFlames()
    {
        Graphics::RenderFrame frame;
        m_torch->QueueDraw(&frame);
        EXPECT_EQ(frame.pendingPointLights.size(), frame.effectLists[Effect::kMainEffectQueue].size())
            << "the light goes with the flame";
        return frame.effectLists[Effect::kMainEffectQueue].size();
    }

    testsupport::FakeEmitterSetScope m_fakes;
    Effect::EffectDataResource m_data{"RES:/effect/fx.gepk", nullptr};
    qmgl::CEffectHandle* m_prototype = nullptr;
    Effect::SKillerTorch* m_torch = nullptr;
};

TEST_F(PhotoModeFigureEffectsTest, ASceneCharacterPhotoModeFadesOutTakesItsTorchWithIt)
{
    PlacePlayer(Math::Vector4{0.0f, 0.0f, -5000.0f, 1.0f});
    CharacterObject* ghost = Place(77, 3, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    ghost->flags |= 1u;
    CarryTorch(ghost);
    ghost->flags &= ~1u;
    EXPECT_EQ(QueuedFlames(), 1u) << "hidden outside photo mode: the torch still burns";
    ghost->flags |= 1u;

    characters.SetUp();
    EXPECT_EQ(QueuedFlames(), 1u) << "taken over but still shown";
    // The eye inside the ghost's joint box fades it out over three frames.
    SetCamera(Math::Vector4{0.0f, 80.0f, 29.0f, 1.0f}, Math::Vector4{0.0f, 80.0f, 0.0f, 1.0f});
    for (int32_t i = 0; i < 3; ++i)
        Frame(0.25f);
    ASSERT_EQ(ghost->flags & 1u, 0u);
    EXPECT_EQ(QueuedFlames(), 0u) << "faded out by photo mode: neither flame nor light";

    characters.Restore();
    EXPECT_EQ(QueuedFlames(), 1u) << "given back";
}

}  // namespace
