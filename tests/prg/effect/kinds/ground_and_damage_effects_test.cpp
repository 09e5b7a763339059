#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "character/collision/move_state.h"
#include "effect/kinds/body_effect_parts.h"
#include "effect/kinds/dust_effects.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/player_damage_effects.h"
#include "body_effect_fixture.h"

namespace {

using bodyfx::BodyEffectTest;

TEST_F(BodyEffectTest, DustOnASlopeIsTiltedToTheGroundAtTheGroundHeightUnderItsJoint)
{
    Names({"006_cmn_dust_a00", "006_cmn_dust_a01"});
    const float s = std::sqrt(0.5f);
    struct Case {
        Effect::Creator create;
        int32_t kind;
        int32_t joint;
        Math::Vector4 normal;
        Math::Vector4 up;  // the Y row expected
    };
    const Case cases[] = {
        {&Effect::CreateDownDust, Effect::kDownDust, 10, {s, s, 0.0f, 0.0f}, {s, s, 0.0f, 0.0f}},
        {&Effect::CreateRFootDust, Effect::kRFootDust, 8, {0.0f, s, s, 0.0f}, {0.0f, s, s, 0.0f}},
        {&Effect::CreateLFootDust, Effect::kLFootDust, 7, {0.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}},
    };
    // Facing back: the world's half turn undoes the dust's own, so its up
    // row is the ground normal itself.
    m_character->PlaceWorldMatrix(Effect::HalfTurnY());
    const Effect::AttachTargetKey key = Key();
    for (const Case& c : cases) {
        bodyfx::PlaceJoint(c.joint, 3.0f, 40.0f, -2.0f);
        m_character->moveState.groundBelow.point = {9.0f, 1.5f, 9.0f, 1.0f};
        m_character->moveState.groundBelow.normal = c.normal;
        Effect::ControlObject* object = c.create(0, 1, nullptr, 0);
        EXPECT_EQ(object->kind, c.kind);
        auto* dust = static_cast<Effect::DownDust*>(object);
        ASSERT_TRUE(dust->Initialize(&m_data, &key)) << c.kind;
        qmgl::CEffectInstance* instance = dust->GetEffectHandle()->GetInstance(0);
        const Math::Matrix44& m = instance->LocalMatrix();
        EXPECT_NEAR(m.r[1].x, c.up.x, 1e-4f) << c.kind;
        EXPECT_NEAR(m.r[1].y, c.up.y, 1e-4f) << c.kind;
        EXPECT_NEAR(m.r[1].z, c.up.z, 1e-4f) << c.kind;
        EXPECT_FLOAT_EQ(m.r[3].x, 3.0f) << c.kind;
        EXPECT_FLOAT_EQ(m.r[3].y, 1.5f) << c.kind << ": the ground height";
        EXPECT_FLOAT_EQ(m.r[3].z, -2.0f) << c.kind;
        // It stays where it was laid.
        bodyfx::PlaceJoint(c.joint, 50.0f, 40.0f, 50.0f);
        dust->Update(1.0f / 60.0f);
        EXPECT_FLOAT_EQ(instance->LocalMatrix().r[3].x, 3.0f);
        Effect::FreeControlObject(dust);
    }
    Effect::AttachTargetKey absent = key;
    absent.id = 99;
    Effect::ControlObject* lost = Effect::CreateDownDust(0, 1, nullptr, 0);
    EXPECT_FALSE(lost->Initialize(&m_data, &absent)) << "no character";
    Effect::FreeControlObject(lost);
}

TEST_F(BodyEffectTest, DamageEffectsFollowTheirCharacterAndStopOnTheUpdateAfterItGoes)
{
    Names({"003_cmn_damage_a00", "003_cmn_damage_c00", "003_cmn_damage_d00"});
    const Effect::AttachTargetKey key = Key();
    const Effect::Creator creators[] = {&Effect::CreatePlayerCommonDamage, &Effect::CreatePlayerFireDamage,
                                        &Effect::CreatePlayerSpiritDamage};
    const int32_t kinds[] = {Effect::kPlayerCommonDamage, Effect::kPlayerFireDamage, Effect::kPlayerSpiritDamage};
    std::vector<Effect::PlayerCommonDamage*> hits;
    // The base follow reads the character's transform table, whose joints
    // stand where the character stands.
    Math::Matrix44 world = Math::IdentityMatrix();
    world.r[3] = {1.0f, 2.0f, 3.0f, 1.0f};
    m_character->PlaceWorldMatrix(world);
    for (int32_t i = 0; i < 3; ++i) {
        auto* hit = static_cast<Effect::PlayerCommonDamage*>(creators[i](0, 1, nullptr, 0));
        EXPECT_EQ(hit->kind, kinds[i]);
        ASSERT_TRUE(hit->Initialize(&m_data, &key));
        EXPECT_EQ(Emitter(hit->GetEffectHandle())->tag, static_cast<uint32_t>(i + 1)) << "its own effect";
        hit->Update(1.0f / 60.0f);
        EXPECT_EQ(hit->joint, 10);
        EXPECT_FLOAT_EQ(hit->attachment.matrix.r[3].z, 3.0f);
        EXPECT_EQ(BoundTo(hit->GetEffectHandle()), &hit->attachment);
        hits.push_back(hit);
    }
    testsupport::FakeEffectObject::Log().clear();
    ReleaseCharacter();
    for (Effect::PlayerCommonDamage* hit : hits)
        hit->Update(1.0f / 60.0f);
    const std::vector<std::string>& log = testsupport::FakeEffectObject::Log();
    for (const char* stop : {"1:Stop", "2:Stop", "3:Stop"})
        EXPECT_NE(std::find(log.begin(), log.end(), stop), log.end()) << stop;
    for (Effect::PlayerCommonDamage* hit : hits)
        Effect::FreeControlObject(hit);
}

}  // namespace
