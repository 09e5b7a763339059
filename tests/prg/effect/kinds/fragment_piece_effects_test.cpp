#include "effect/kinds/fragment_piece_effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_kinds.h"
#include "effect/particle/particle_hooks.h"
#include "effect/control/tool_attach_effect_control_object.h"
#include "effect/kinds/torch_control_objects.h"
#include "graphics/frame/render_frame.h"
#include "item/item_manager.h"
#include "qmgl/effect/particle/particle_storage.h"
#include "body_effect_fixture.h"
#include "support/effect/fake_particle_emitter.h"
#include "support/item/item_manager_scope.h"
#include "support/effect/spirit_fragment_stand_in.h"
#include "system/memory/arenas.h"

namespace {

using bodyfx::BodyEffectTest;
using testsupport::FakeEffectObject;
using testsupport::SpiritFragmentStandIn;

constexpr float kPieceStep = 1.0f / 60.0f;

// The package of every piece: part A's five parts (tags 1-5), the faceless
// pair (6, 7), the second look (8-10), the notice (11) and one ghost's face
// pair (12, 13).
const std::vector<std::string> kPieceNames = {
    "010_cmn_ghostpiece_a_00b", "010_cmn_ghostpiece_a_00c", "010_cmn_ghostpiece_a_01b", "010_cmn_ghostpiece_a_01c",
    "010_cmn_ghostpiece_a_03",  "010_cmn_ghostpiece_a_00a", "010_cmn_ghostpiece_a_01a", "011_cmn_yomipiece_a00",
    "011_cmn_yomipiece_a01",    "011_cmn_yomipiece_a02",    "010_cmn_ghostpiece_a_05",  "303_G_KAG_A_face_a00",
    "303_G_KAG_A_face_a01",
};

class FragmentPieceTest : public BodyEffectTest {
protected:
    void SetUp() override
    {
        BodyEffectTest::SetUp();
        Names(kPieceNames);
    }
    void TearDown() override
    {
        Effect::SetGhostSlotFinder(nullptr);
        BodyEffectTest::TearDown();
    }

    Effect::FragmentPiece* MakePiece(int32_t kind, const SpiritFragmentStandIn& fragment)
    {
        Effect::ControlObject* object = Effect::GetDefaultCreator(kind)(0, 1, nullptr, kind);
        EXPECT_EQ(object->kind, kind);
        auto* piece = static_cast<Effect::FragmentPiece*>(object);
        EXPECT_TRUE(piece->Initialize(&m_data, &fragment.Record())) << kind;
        return piece;
    }
    static uint8_t ShownMask(const Effect::FragmentPiece& piece)
    {
        uint8_t mask = 0;
        for (int32_t i = 0; i < piece.PartCount(); ++i)
            if (Shown(piece.PartHandle(i)))
                mask |= static_cast<uint8_t>(1u << i);
        return mask;
    }
    // The parts whose emitters were stopped since the log was last cleared.
    static uint8_t StoppedMask(const Effect::FragmentPiece& piece)
    {
        uint8_t mask = 0;
        for (int32_t i = 0; i < piece.PartCount(); ++i) {
            const std::string stop = std::to_string(Emitter(piece.PartHandle(i))->tag) + ":Stop";
            const auto& log = FakeEffectObject::Log();
            if (std::find(log.begin(), log.end(), stop) != log.end())
                mask |= static_cast<uint8_t>(1u << i);
        }
        return mask;
    }
    static int32_t SteppedCount(const Effect::FragmentPiece& piece)
    {
        int32_t stepped = 0;
        for (int32_t i = 0; i < piece.PartCount(); ++i)
            stepped += Updates(piece.PartHandle(i));
        return stepped;
    }
};

// One step of the state table: the state the fragment is in, then the
// parts shown after the step, the parts stopped during it, whether the
// parts were stepped and whether the piece has finished.
struct StateStep {
    int32_t state;
    uint8_t shown;
    uint8_t stopped;
    bool stepped;
    bool finished;
};

TEST_F(FragmentPieceTest, EachPieceClassShowsStopsAndStepsItsPartsByTheFragmentState)
{
    struct Case {
        const char* what;
        int32_t kind;
        StateStep steps[6];
    };
    const Case cases[] = {
        {"part A",
         Effect::kCmnGhostPieceA,
         {{2, 0b00011, 0, true, false},
          {3, 0b01111, 0b00011, true, false},
          {4, 0b11100, 0b01100, true, false},
          {1, 0, 0, false, false},
          {2, 0b00011, 0, true, false},
          {0, 0b00011, 0, true, true}}},
        {"face",
         Effect::kCmnGhostPieceAFace,
         {{2, 0b01, 0, true, false},
          {3, 0b11, 0b01, true, false},
          {4, 0b10, 0b10, true, false},
          {1, 0, 0, false, false},
          {2, 0b01, 0, true, false},
          {0, 0b01, 0, true, true}}},
        {"second look",
         Effect::kCmnYomiPiece,
         {{2, 0b001, 0, true, false},
          {3, 0b011, 0b001, true, false},
          {4, 0b110, 0b010, true, false},
          {1, 0, 0, false, false},
          {2, 0b001, 0, true, false},
          {0, 0b001, 0, true, true}}},
    };
    for (const Case& c : cases) {
        SpiritFragmentStandIn fragment(40, 1);
        fragment.SetPosition(7.0f, 8.0f, 9.0f);
        Effect::FragmentPiece* piece = MakePiece(c.kind, fragment);
        EXPECT_EQ(ShownMask(*piece), 0) << c.what << ": created hidden";
        for (const StateStep& step : c.steps) {
            fragment.SetState(step.state);
            FakeEffectObject::Log().clear();
            const int32_t before = SteppedCount(*piece);
            piece->Update(kPieceStep);
            const std::string at = std::string(c.what) + ", state " + std::to_string(step.state);
            EXPECT_EQ(ShownMask(*piece), step.shown) << at;
            EXPECT_EQ(StoppedMask(*piece), step.stopped) << at;
            EXPECT_EQ(SteppedCount(*piece) > before, step.stepped) << at;
            EXPECT_EQ(piece->IsFinished(), step.finished) << at;
        }
        for (int32_t i = 0; i < piece->PartCount(); ++i) {
            EXPECT_FLOAT_EQ(Fade(piece->PartHandle(i)), 0.0f) << c.what << ": muted at the end, part " << i;
            const Math::Matrix44& placed = piece->PartHandle(i)->GetInstance(0)->LocalMatrix();
            EXPECT_EQ(placed.r[3].x, 7.0f) << c.what << ": placed at the fragment, part " << i;
            EXPECT_EQ(placed.r[3].z, 9.0f) << c.what;
        }
        Graphics::RenderFrame frame;
        piece->QueueDraw(&frame);
        EXPECT_TRUE(frame.effectLists[Effect::kMainEffectQueue].empty()) << c.what << ": a finished piece draws nothing";
        Effect::FreeControlObject(piece);
    }
}

TEST_F(FragmentPieceTest, TheFirstStateCountsAsSeenAndAStateOutsideTheTableEndsThePiece)
{
    {
        // Created in state 3: nothing is entered on the first step.
        SpiritFragmentStandIn fragment(41, 3);
        Effect::FragmentPiece* piece = MakePiece(Effect::kCmnGhostPieceA, fragment);
        EXPECT_EQ(piece->lastState, 3);
        FakeEffectObject::Log().clear();
        piece->Update(kPieceStep);
        EXPECT_EQ(StoppedMask(*piece), 0) << "parts 0 and 1 are not stopped";
        EXPECT_EQ(ShownMask(*piece), 0b01111);
        Effect::FreeControlObject(piece);
    }
    {
        // First state 0: it runs on until the fragment leaves 0 and returns.
        SpiritFragmentStandIn fragment(42, 0);
        Effect::FragmentPiece* piece = MakePiece(Effect::kCmnGhostPieceA, fragment);
        for (int32_t i = 0; i < 3; ++i)
            piece->Update(kPieceStep);
        EXPECT_FALSE(piece->IsFinished());
        EXPECT_EQ(ShownMask(*piece), 0);
        Graphics::RenderFrame frame;
        piece->QueueDraw(&frame);
        EXPECT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), 3u) << "still queued";
        fragment.SetState(2);
        piece->Update(kPieceStep);
        fragment.SetState(0);
        piece->Update(kPieceStep);
        EXPECT_TRUE(piece->IsFinished());
        Effect::FreeControlObject(piece);
    }
    {
        SpiritFragmentStandIn fragment(43, 2);
        Effect::FragmentPiece* piece = MakePiece(Effect::kCmnYomiPiece, fragment);
        piece->Update(kPieceStep);
        EXPECT_EQ(ShownMask(*piece), 0b001);
        fragment.SetState(9);
        piece->Update(kPieceStep);
        EXPECT_TRUE(piece->IsFinished());
        EXPECT_EQ(piece->lastState, 0) << "recorded as 0";
        EXPECT_EQ(ShownMask(*piece), 0);
        Effect::FreeControlObject(piece);
    }
}

int32_t SlotSeven(const Effect::AttachTargetKey& key)
{
    return key.type == 28 && key.id == 3 ? 7 : 0;
}

TEST_F(FragmentPieceTest, PartAQueuesItsMaskedPartsIntoTheGhostListAndTagsThemWithTheGhostSlot)
{
    testsupport::CompositeEmitterImage emitter;
    // Parts 1 and 3 (tags 2 and 4) carry a composite emitter.
    for (qmgl::CEffectHandle* prototype : {m_prototypes[1], m_prototypes[3]})
        static_cast<FakeEffectObject*>(prototype->GetInstance(0)->GetObject(0))->emitters.push_back(emitter.Parent());
    Effect::SetGhostSlotFinder(&SlotSeven);

    SpiritFragmentStandIn fragment(44, 1);
    auto* piece = static_cast<Effect::CmnGhostPieceA*>(MakePiece(Effect::kCmnGhostPieceA, fragment));
    EXPECT_EQ(emitter.Child(0)->hookContext, piece);
    EXPECT_EQ(emitter.Child(1)->hookContext, piece) << "every particle stage of the first emitter";

    Graphics::RenderFrame frame;
    piece->QueueDraw(&frame);
    const auto& main = frame.effectLists[Effect::kMainEffectQueue];
    const auto& ghost = frame.effectLists[Effect::kGhostEffectQueue];
    ASSERT_EQ(main.size(), 3u);
    ASSERT_EQ(ghost.size(), 2u);
    EXPECT_EQ(main[0], piece->PartHandle(0));
    EXPECT_EQ(main[1], piece->PartHandle(2));
    EXPECT_EQ(main[2], piece->PartHandle(4));
    EXPECT_EQ(ghost[0], piece->PartHandle(1));
    EXPECT_EQ(ghost[1], piece->PartHandle(3));

    testsupport::TestParticle particle;
    piece->Update(kPieceStep);
    EXPECT_EQ(piece->ghostSlot.load(), 0) << "no owner ghost";
    qmgl::ParticleEmitter* child = emitter.Child(0);
    ASSERT_EQ(child->hook(child, particle.bytes, 0.0f), 1u);
    EXPECT_EQ(particle.bytes[48], 0) << "the hook writes slot 0";

    fragment.SetOwnerGhost(28, 3);
    for (int32_t state : {1, 2, 6, 8}) {
        piece->ghostSlot.store(0);
        fragment.SetState(state);
        piece->Update(kPieceStep);
        EXPECT_EQ(piece->ghostSlot.load(), 7) << "state " << state;
    }
    ASSERT_EQ(child->hook(child, particle.bytes, 0.0f), 1u);
    EXPECT_EQ(particle.bytes[48], 7) << "the ghost's slot into the first colour byte";
    EXPECT_EQ(particle.bytes[49], 20) << "the other bytes kept";

    // Mended: the hooks stayed in the emitters with the piece's address
    // after it was gone; the piece now takes off exactly its own hooks.
    static int s_otherOwner = 0;
    qmgl::InstallParticleHook(emitter.Child(1), &Effect::CmnGhostPieceA::TagParticle, &s_otherOwner);
    Effect::FreeControlObject(piece);
    EXPECT_EQ(emitter.Child(0)->hook, nullptr);
    EXPECT_EQ(emitter.Child(0)->hookContext, nullptr);
    EXPECT_EQ(emitter.Child(1)->hookContext, &s_otherOwner);
}

TEST_F(FragmentPieceTest, TheFaceComesFromTheGhostTypeWithTheFacelessPairWithoutAGhost)
{
    struct Case {
        const char* what;
        bool hasGhost;
        int32_t type;
        bool made;
        uint32_t firstTag;  // of part 0's effect
    };
    const Case cases[] = {
        {"type 28", true, 28, true, 12},
        {"type 29 shares the pair of 28", true, 29, true, 12},
        {"type 35 has no face", true, 35, false, 0},
        {"no owner ghost", false, 0, true, 6},
    };
    for (const Case& c : cases) {
        SpiritFragmentStandIn fragment(45, 2);
        if (c.hasGhost)
            fragment.SetOwnerGhost(c.type, 1);
        Effect::ControlObject* object = Effect::CreateCmnGhostPieceAFace(0, 1, nullptr, 0);
        auto* face = static_cast<Effect::CmnGhostPieceAFace*>(object);
        ASSERT_EQ(face->Initialize(&m_data, &fragment.Record()), c.made) << c.what;
        if (c.made) {
            EXPECT_EQ(Emitter(face->PartHandle(0))->tag, c.firstTag) << c.what;
            EXPECT_EQ(Emitter(face->PartHandle(1))->tag, c.firstTag + 1) << c.what;
        }
        Effect::FreeControlObject(object);
    }
    EXPECT_EQ(Effect::CmnGhostPieceAFace::FindFace(41), Effect::CmnGhostPieceAFace::FindFace(41));
    EXPECT_STREQ(Effect::CmnGhostPieceAFace::FindFace(50)->names[0], "304_G_ISA_A_face_a00") << "41 and 50 share";
    EXPECT_STREQ(Effect::CmnGhostPieceAFace::FindFace(70)->names[1], "302_G_BOB_A_face_a01");
    EXPECT_EQ(Effect::CmnGhostPieceAFace::FindFace(61), nullptr);
    EXPECT_EQ(Effect::CmnGhostPieceAFace::FindFace(71), nullptr);

    SpiritFragmentStandIn fragment(46, 2);
    Effect::ControlObject* face = Effect::CreateCmnGhostPieceAFace(0, 1, nullptr, 0);
    EXPECT_FALSE(face->Initialize(nullptr, &fragment.Record())) << "no data";
    EXPECT_FALSE(face->Initialize(&m_data, nullptr)) << "no fragment";
    Effect::FreeControlObject(face);
}

TEST_F(FragmentPieceTest, PartAAndTheFaceNeedAnEighthOfAMebibyteAndTheNoticeAMebibyte)
{
    qmgl::IMemoryAllocator* arena = System::get_effect_allocator();
    ASSERT_NE(arena, nullptr);
    struct Case {
        const char* what;
        int64_t freeBytes;  // the largest free block left, about
        bool pieces;
        bool notice;
    };
    const Case cases[] = {
        {"plenty", -1, true, true},
        {"between the budgets", 600 * 1024, true, false},
        {"below both", 100 * 1024, false, false},
    };
    SpiritFragmentStandIn fragment(47, 2);
    for (const Case& c : cases) {
        std::vector<void*> taken;
        qmgl::S_ALLOCATION_TAG tag;
        if (c.freeBytes > 0) {
            while (arena->GetMaxFreeBlockSize() > c.freeBytes + 32 * 1024) {
                void* block = arena->Allocate(16 * 1024, &tag);
                ASSERT_NE(block, nullptr);
                taken.push_back(block);
            }
        }
        Effect::ControlObject* pieceA = Effect::CreateCmnGhostPieceA(0, 1, nullptr, 0);
        Effect::ControlObject* face = Effect::CreateCmnGhostPieceAFace(0, 2, nullptr, 0);
        Effect::ControlObject* yomi = Effect::CreateCmnYomiPiece(0, 3, nullptr, 0);
        Effect::ControlObject* notice = Effect::CreateCmnGhostPieceNotice(0, 4, nullptr, 0);
        Effect::FragmentNoticeParam at;
        EXPECT_EQ(pieceA->Initialize(&m_data, &fragment.Record()), c.pieces) << c.what;
        EXPECT_EQ(face->Initialize(&m_data, &fragment.Record()), c.pieces) << c.what;
        EXPECT_TRUE(yomi->Initialize(&m_data, &fragment.Record())) << c.what << ": no budget";
        EXPECT_EQ(notice->Initialize(&m_data, &at), c.notice) << c.what;
        for (Effect::ControlObject* object : {pieceA, face, yomi, notice})
            Effect::FreeControlObject(object);
        for (void* block : taken)
            arena->Free(block);
    }
}

TEST_F(FragmentPieceTest, TheNoticeStandsWhereItsRecordSays)
{
    Effect::FragmentNoticeParam at;
    at.position = Math::Vector4{1.0f, 2.0f, 3.0f, 0.0f};
    auto* notice = static_cast<Effect::CmnGhostPieceNotice*>(Effect::CreateCmnGhostPieceNotice(0, 1, nullptr, 0));
    EXPECT_EQ(notice->kind, Effect::kCmnGhostPieceNotice);
    FakeEffectObject::Log().clear();
    ASSERT_TRUE(notice->Initialize(&m_data, &at));
    const auto& log = FakeEffectObject::Log();
    EXPECT_NE(std::find(log.begin(), log.end(), "11:Rewind"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "11:Start"), log.end());
    const Math::Matrix44& placed = notice->GetEffectHandle()->GetInstance(0)->LocalMatrix();
    EXPECT_EQ(placed.r[3].y, 2.0f);
    EXPECT_EQ(placed.r[3].w, 1.0f) << "a point, whatever the record's w";
    at.position = Math::Vector4{-5.0f, 0.0f, 0.0f, 1.0f};
    notice->SetParam(&at);
    notice->Update(kPieceStep);
    EXPECT_EQ(placed.r[3].x, -5.0f);
    EXPECT_EQ(placed.r[3].y, 0.0f);
    Effect::FreeControlObject(notice);
}

TEST_F(FragmentPieceTest, InItemModeThePartsFollowTheItemOfTheOwnerAndEndWithIt)
{
    testsupport::ItemManagerScope items;
    Item::ItemObject* item =
        testsupport::MakeItem<Item::ItemWork>(System::get_game_allocator(), 4, 6, m_character, Item::kDefaultWorkTag);
    ASSERT_NE(item, nullptr);
    item->world = Math::IdentityMatrix();
    item->world.r[3] = Math::Vector4{30.0f, 0.0f, 0.0f, 1.0f};
    int otherOwnerToken = 0;
    struct Case {
        const char* what;
        const Character::CharacterObject* owner;
        bool follows;
    };
    const Case cases[] = {
        {"the owner's item", m_character, true},
        {"any owner", nullptr, true},
        {"another owner's items only", reinterpret_cast<const Character::CharacterObject*>(&otherOwnerToken), false},
    };
    SpiritFragmentStandIn fragment(48, 2);
    for (const Case& c : cases) {
        Effect::FragmentPiece* piece = MakePiece(Effect::kCmnYomiPiece, fragment);
        const Effect::ItemReference reference{item->key, c.owner};
        piece->SetParam(&reference);
        EXPECT_EQ(piece->followMode, Effect::FragmentPiece::kFollowItem);
        fragment.SetState(9);  // no longer read
        piece->Update(kPieceStep);
        EXPECT_EQ(piece->IsFinished(), !c.follows) << c.what;
        if (c.follows) {
            for (int32_t i = 0; i < piece->PartCount(); ++i) {
                EXPECT_EQ(BoundTo(piece->PartHandle(i)), &piece->attachments[i]) << c.what;
                EXPECT_EQ(piece->attachments[i].matrix.r[3].x, 30.0f) << c.what;
            }
        } else {
            EXPECT_FALSE(piece->drawEnabled) << c.what;
            EXPECT_FLOAT_EQ(Fade(piece->PartHandle(0)), 0.0f) << c.what;
        }
        fragment.SetState(2);
        Effect::FreeControlObject(piece);
    }

    Effect::FragmentPiece* piece = MakePiece(Effect::kCmnGhostPieceA, fragment);
    const Effect::ItemReference reference{item->key, m_character};
    piece->SetParam(&reference);
    piece->Update(kPieceStep);
    EXPECT_FALSE(piece->IsFinished());
    Item::RemoveItem(m_character, item);
    piece->Update(kPieceStep);
    EXPECT_TRUE(piece->IsFinished()) << "the item gone";
    Effect::FreeControlObject(piece);
}

TEST_F(FragmentPieceTest, AFragmentThatGoesEndsItsPiecesMuted)
{
    auto fragment = std::make_unique<SpiritFragmentStandIn>(49, 2);
    Effect::FragmentPiece* pieces[] = {MakePiece(Effect::kCmnGhostPieceA, *fragment),
                                       MakePiece(Effect::kCmnGhostPieceAFace, *fragment),
                                       MakePiece(Effect::kCmnYomiPiece, *fragment)};
    for (Effect::FragmentPiece* piece : pieces) {
        fragment->AddEffect(piece);
        piece->Update(kPieceStep);
        ASSERT_NE(ShownMask(*piece), 0);
    }
    fragment.reset();
    for (Effect::FragmentPiece* piece : pieces) {
        const int32_t before = SteppedCount(*piece);
        piece->Update(kPieceStep);
        EXPECT_TRUE(piece->IsFinished()) << piece->kind;
        EXPECT_EQ(ShownMask(*piece), 0) << piece->kind;
        EXPECT_GT(SteppedCount(*piece), before) << "still stepped, kind " << piece->kind;
        for (int32_t i = 0; i < piece->PartCount(); ++i)
            EXPECT_FLOAT_EQ(Fade(piece->PartHandle(i)), 0.0f) << piece->kind;
        Effect::FreeControlObject(piece);
    }
}

// The fragment changes and goes on the update thread while the manager's
// scheduler thread steps its pieces: they read only the manager's copy of
// the record, so nothing they touch dies under them (run under the thread
// sanitizer too), and the manager ends them once the fragment is gone.
TEST_F(FragmentPieceTest, AFragmentDestroyedOnTheUpdateThreadEndsPiecesSteppedOnTheSchedulerThread)
{
    Effect::Manager manager;
    ASSERT_TRUE(manager.CreateScheduler());
    manager.RegisterEffectData(0, &m_data, 0);
    auto fragment = std::make_unique<SpiritFragmentStandIn>(50, 2);
    const int32_t kinds[] = {Effect::kCmnGhostPieceA, Effect::kCmnGhostPieceAFace, Effect::kCmnYomiPiece};
    std::vector<int32_t> handles;
    for (int32_t kind : kinds) {
        handles.push_back(manager.CreateEffect(0, &fragment->Record(), kind, 0, 0));
        ASSERT_NE(handles.back(), -1) << kind;
    }
    for (int32_t frame = 0; frame < 400; ++frame) {
        manager.PostUpdate(kPieceStep);
        // While the update job runs.
        if (fragment != nullptr) {
            fragment->SetState(2 + frame % 7);
            fragment->SetPosition(static_cast<float>(frame), 0.0f, 0.0f);
            if (frame == 200)
                fragment.reset();
        }
        manager.EndFrame();
    }
    for (int32_t handle : handles)
        EXPECT_FALSE(manager.FindEffect(handle)) << "ended and destroyed";
    EXPECT_EQ(manager.GetLiveCount(), 0);
    manager.Shutdown();
}

}  // namespace
