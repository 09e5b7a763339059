// The template's effect packages against the effect kinds: every name a
// kind's own set-up asks the effect look-up for, for each character the
// template plays (the player, the companion and the copy photo mode makes of
// her, the mission's ghost), is held by the package the kind reads. The
// names are recorded at the look-up itself while each kind's real creator
// and set-up run over a package of exactly the template's names, so a kind
// that composes a name its table does not list is caught too. A kind of a
// character or a stage the template does not have asks the template for
// nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "character/character_types.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "effect/kinds/recall_and_mark_effects.h"
#include "game/battle/fragment_manager.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "prg/effect/kinds/body_effect_fixture.h"
#include "prg/game/player/player_rig.h"
#include "support/app/game_services_scope.h"
#include "support/item/item_manager_scope.h"
#include "support/content/world/template_items.h"
#include "support/content/world/template_stage_layout.h"

namespace {

namespace files = testsupport::template_files;
using Effect::KindPackage;

bool IsTemplateCharacter(const char* typeName)
{
    for (const char* name : files::kEffectCharacterTypes)
        if (std::strcmp(name, typeName) == 0)
            return true;
    return false;
}

int32_t TypeOf(const char* typeName)
{
    return static_cast<int32_t>(Character::FindCharacterTypeByName(typeName, std::strlen(typeName)));
}

// What one set-up asked the look-up for.
std::vector<std::string>& Asked()
{
    static std::vector<std::string> names;
    return names;
}
void RecordLookUp(const Effect::EffectDataResource&, const char* name, void*)
{
    Asked().push_back(name);
}

// Updates each kind runs after its set-up: the kinds that pick their
// effects by the body's state look them up as they run.
constexpr int32_t kUpdatesAfterSetUp = 4;
constexpr float kUpdateStep = 1.0f / 60.0f;
// The player the spirit stones ask for (the kind of the template's player).
constexpr int32_t kPlayerKind = 3;
// The item a mark follows: a plain item of the tested character.
constexpr int32_t kMarkedItemKind = 12;

// What a kind is handed at creation, as its callers in the game hand it.
enum class Attach {
    kKey,       // the character's 8-byte key
    kFragment,  // a spirit fragment whose owner ghost is the character
    kItemKey,   // the key of an item the character holds
    kRecall,    // a recall mark's record, in the situation's look
    kNone,      // nothing: the live object of another module it may follow
};
Attach AttachOf(int32_t kind)
{
    switch (kind) {
    case Effect::kCmnGhostPieceA:
    case Effect::kCmnGhostPieceAFace:
    case Effect::kCmnYomiPiece:
    case Effect::kGhostAttract:
        return Attach::kFragment;
    case Effect::kKindanItem:
        return Attach::kItemKey;
    case Effect::kYobimodoshi:
        return Attach::kRecall;
    // The item holding the light or the stone, the ghost's hit particle.
    case Effect::kFlashLight:
    case Effect::kRtmFlashLight:
    case Effect::kReisekiB00:
    case Effect::kReisekiB01:
    case Effect::kReisekiB02:
    case Effect::kCmnICamA:
        return Attach::kNone;
    default:
        return Attach::kKey;
    }
}
// One state of the world a kind is set up in: the kinds that choose their
// effects by it are set up once for each state they tell apart.
struct Situation {
    int32_t variant = 0;        // a recall mark's look
    float waterHeight = -1.0f;  // the water surface under the body (below the feet: none to cross)
    bool blackWet = false;      // the player's black wetness
};
// A standing body's legs (the joints of both legs and the hip the crossing
// reads), and a water height in each of the depth classes they give: below
// the knee, below the thigh, above it.
struct LegJoint {
    int32_t joint;
    float height;
};
constexpr LegJoint kLegJoints[] = {{3, 0.8f}, {4, 0.8f}, {5, 0.45f}, {6, 0.45f}, {7, 0.05f}, {8, 0.05f}, {10, 1.0f}};
constexpr float kDepthClassHeights[] = {0.2f, 0.6f, 0.9f};
// Looks of a recall mark.
constexpr int32_t kRecallLooks = 6;

std::vector<Situation> SituationsOf(int32_t kind)
{
    std::vector<Situation> situations;
    switch (kind) {
    case Effect::kRFootWaterSplash:
    case Effect::kLFootWaterSplash:
    case Effect::kDownWaterSplash:
        for (const bool black : {false, true})
            for (const float height : kDepthClassHeights)
                situations.push_back({0, height, black});
        return situations;
    case Effect::kYobimodoshi:
        for (int32_t look = 0; look < kRecallLooks; ++look)
            situations.push_back({look, -1.0f, false});
        return situations;
    default: return {Situation{}};
    }
}

// Bytes of the attach block: the record first, the rest zero, larger than
// any kind's attach record.
constexpr size_t kAttachBytes = 512;

class TemplateEffectNamesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (int32_t id = 0; id < bodyfx::kJointIds; ++id) {
            bodyfx::Joints()[id] = Math::IdentityMatrix();
            bodyfx::Joints()[id].r[3] = {0.0f, static_cast<float>(id), 0.0f, 1.0f};
        }
        for (const LegJoint& leg : kLegJoints)
            bodyfx::PlaceJoint(leg.joint, 0.0f, leg.height, 0.0f);
        bodyfx::Cutscene() = bodyfx::CutsceneObject{};
        bodyfx::PlaceCamera(0.0f, 1.5f, -4.0f);
        Effect::SetCutsceneJointFinder(&bodyfx::FindCutsceneJoint);
        Effect::SetCutsceneOpacityFinder(&bodyfx::CutsceneOpacity);
        Effect::SetCameraViewSource(&bodyfx::FindView);
        m_player = m_rig.Make(kPlayerKind);
        ASSERT_NE(m_player, nullptr);
        m_player->SetControlMode(true);
    }
    void TearDown() override
    {
        Effect::EffectDataResource::SetLookUpObserver(nullptr, nullptr);
        for (auto& [path, package] : m_packages)
            for (int32_t i = 0; i < static_cast<int32_t>(package.prototypes.size()); ++i) {
                package.data.SetEffect(i, nullptr);
                package.prototypes[i]->ReleaseReference();
            }
        m_packages.clear();
        Effect::SetCutsceneJointFinder(nullptr);
        Effect::SetCutsceneOpacityFinder(nullptr);
        Effect::SetCameraViewSource(nullptr);
        bodyfx::CameraView().present = false;
    }

    // The template's package at `path`: its names, each a real prototype.
    Effect::EffectDataResource* Package(const char* path)
    {
        auto [at, made] = m_packages.try_emplace(path, path);
        Loaded& loaded = at->second;
        if (!made)
            return &loaded.data;
        const std::vector<std::string> names = files::EffectNamesOf(path);
        effecttest::NamePackage(loaded.data, names);
        for (size_t i = 0; i < names.size(); ++i) {
            qmgl::CEffectHandle* prototype = effecttest::MakePrototype(true, static_cast<uint32_t>(i + 1));
            EXPECT_NE(prototype, nullptr);
            if (prototype == nullptr)
                continue;
            loaded.data.SetEffect(static_cast<int32_t>(i), prototype);
            loaded.prototypes.push_back(prototype);
        }
        return &loaded.data;
    }

    // Runs the kind's real creator and set-up for a character of the type,
    // then a few updates; the names the look-up was asked for meanwhile.
    std::vector<std::string> AskedBy(int32_t kind, int32_t type, Effect::EffectDataResource* data)
    {
        std::vector<std::string> asked;
        for (const Situation& situation : SituationsOf(kind)) {
            const std::vector<std::string> names = AskedIn(situation, kind, type, data);
            asked.insert(asked.end(), names.begin(), names.end());
        }
        return asked;
    }
    std::vector<std::string> AskedIn(const Situation& situation, int32_t kind, int32_t type,
                                     Effect::EffectDataResource* data)
    {
        m_player->SetWetLevel(situation.blackWet ? 1 : 0);
        Character::CharacterObject* character = Character::CharacterManager::CreateCharacter(type, 7, 0);
        EXPECT_NE(character, nullptr) << type;
        if (character == nullptr)
            return {};
        character->model = &m_modelStandIn;
        character->modelOps = &bodyfx::Ops();
        character->moveState.surfaceBelow.point.y = situation.waterHeight;
        const Character::CharacterKey key = character->GetKey();
        Item::ItemObject* item = nullptr;
        alignas(16) uint8_t block[kAttachBytes] = {};
        const void* attach = block;
        switch (AttachOf(kind)) {
        case Attach::kKey: {
            Effect::AttachTargetKey target;
            target.type = key.type;
            target.category = key.category;
            target.id = key.id;
            std::memcpy(block, &target, sizeof(target));
            break;
        }
        case Attach::kFragment: {
            Game::Battle::SpiritFragment fragment;
            fragment.hasOwnerGhost = true;
            fragment.ownerGhost.type = key.type;
            fragment.ownerGhost.category = key.category;
            fragment.ownerGhost.id = key.id;
            std::memcpy(block, &fragment, sizeof(fragment));
            break;
        }
        case Attach::kItemKey:
            item = testsupport::MakeItem<Item::ItemWork>(System::get_game_allocator(), kMarkedItemKind, 4, character,
                                                         Item::kDefaultWorkTag);
            EXPECT_NE(item, nullptr);
            if (item != nullptr) {
                item->world = Math::IdentityMatrix();
                std::memcpy(block, &item->key, sizeof(item->key));
            }
            break;
        case Attach::kRecall: {
            Effect::YobimodoshiRecord record;
            record.variant = situation.variant;
            std::memcpy(block, &record, sizeof(record));
            break;
        }
        case Attach::kNone: attach = nullptr; break;
        }

        Asked().clear();
        Effect::EffectDataResource::SetLookUpObserver(&RecordLookUp, nullptr);
        const Effect::Creator create = Effect::GetDefaultCreator(kind);
        Effect::ControlObject* object = create != nullptr ? create(0, 1, attach, kind) : nullptr;
        if (object != nullptr) {
            if (object->Initialize(data, attach))
                for (int32_t i = 0; i < kUpdatesAfterSetUp && !object->IsFinished(); ++i)
                    object->Update(kUpdateStep);
            object->Kill();
            Effect::FreeControlObject(object);
        }
        Effect::EffectDataResource::SetLookUpObserver(nullptr, nullptr);

        if (item != nullptr)
            Item::RemoveItem(character, item);
        character->model = nullptr;
        character->modelOps = nullptr;
        Character::CharacterManager::ReleaseCharacter(character);
        return Asked();
    }

    testsupport::GameItemServicesScope m_itemServices;  // the player, touch and inventory partners
    testsupport::PlayerRig m_rig;
    testsupport::FakeEmitterSetScope m_fakes;
    testsupport::ItemManagerScope m_items;
    Game::Player::PlayerObject* m_player = nullptr;

private:
    struct Loaded {
        explicit Loaded(const char* path) : data(path, nullptr) {}
        Effect::EffectDataResource data;
        std::vector<qmgl::CEffectHandle*> prototypes;
    };
    std::map<std::string, Loaded> m_packages;
    int m_modelStandIn = 0;
};

TEST_F(TemplateEffectNamesTest, EveryNameAKindAsksForIsInThePackageItReads)
{
    std::vector<std::string> lacking;
    std::vector<std::string> silent;
    for (int32_t kind = 0; kind < Effect::kKindCount; ++kind) {
        const KindPackage package = Effect::GetKindPackage(kind);
        if (package.where == KindPackage::kRecords)
            continue;
        if (package.where == KindPackage::kStage) {
            if (std::strcmp(package.owner, testsupport::template_stage::kFolder) == 0)
                ADD_FAILURE() << "no stage kind is the template stage's own: " << Effect::GetKindName(kind);
            continue;
        }
        if (package.owner != nullptr && !IsTemplateCharacter(package.owner))
            continue;
        bool askedAny = false;
        for (const char* typeName : files::kEffectCharacterTypes) {
            if (package.owner != nullptr && std::strcmp(package.owner, typeName) != 0)
                continue;
            const char* path = package.where == KindPackage::kCommon ? files::kCommonEffects
                                                                      : files::EffectPackageOf(typeName);
            const std::string what = std::string(Effect::GetKindName(kind)) + " for " + typeName;
            if (path == nullptr) {
                // A type without a package of its own: the kind may ask it for nothing.
                Effect::EffectDataResource none{"RES:/effect/none.gepk", nullptr};
                for (const std::string& name : AskedBy(kind, TypeOf(typeName), &none))
                    lacking.push_back(what + ": no package of the type's own, asked for " + name);
                continue;
            }
            Effect::EffectDataResource* data = Package(path);
            const std::vector<std::string> held = files::EffectNamesOf(path);
            const std::vector<std::string> asked = AskedBy(kind, TypeOf(typeName), data);
            askedAny = askedAny || !asked.empty();
            for (const std::string& name : asked)
                if (std::find(held.begin(), held.end(), name) == held.end())
                    lacking.push_back(what + ": " + path + " lacks " + name);
        }
        if (!askedAny)
            silent.push_back(Effect::GetKindName(kind));
    }
    std::sort(lacking.begin(), lacking.end());
    lacking.erase(std::unique(lacking.begin(), lacking.end()), lacking.end());
    std::string list;
    for (const std::string& line : lacking)
        list += "\n  " + line;
    EXPECT_TRUE(lacking.empty()) << lacking.size() << " names the kinds ask for:" << list;
    std::string quiet;
    for (const std::string& name : silent)
        quiet += " " + name;
    EXPECT_TRUE(silent.empty()) << "kinds whose set-up asked the look-up for nothing:" << quiet;
}

// The characters whose rows the template's names follow are its own.
TEST_F(TemplateEffectNamesTest, TheCharactersItNamesAreTypesOfTheGame)
{
    for (const char* typeName : files::kEffectCharacterTypes)
        EXPECT_NE(Character::FindCharacterTypeByName(typeName, std::strlen(typeName)), Character::kNoCharacterType)
            << typeName;
}

}  // namespace
