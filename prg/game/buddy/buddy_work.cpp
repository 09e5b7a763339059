#include "game/buddy/buddy_work.h"

#include "character/character_draw.h"
#include "character/services/party_members.h"
#include "character/forward_yaw.h"
#include "character/model/factory_model_operations.h"
#include "character/model/model_release.h"
#include "game/battle/party_hits.h"
#include "game/buddy/buddy_character.h"
#include "game/buddy/buddy_state.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/core/math/matrix_ops.h"
#include "system/loadset/load_set.h"
#include "system/memory/arenas.h"

namespace Game::Buddy {
namespace {

// The auxiliary model's place in the character arena's books.
constexpr qmgl::S_ALLOCATION_TAG kAuxiliaryModelTag{48, 0};
// The act a Finder shot asks of a companion outside a joint act.
constexpr int32_t kFinderShotReactionAct = 41;
// The character flag bit of a character that is drawn.
constexpr uint32_t kFlagDrawn = 0x1;

struct PortraitRow {
    int32_t type;
    int32_t portrait;
};
// The HUD portrait of each companion type.
constexpr PortraitRow kPortraits[] = {{1, 0}, {17, 0}, {3, 1}, {18, 1}, {2, 2}, {7, 3},
                                      {9, 4}, {6, 5},  {10, 6}, {14, 7}};

int32_t PortraitOf(const Character::CharacterObject* character)
{
    if (character == nullptr)
        return -1;
    for (const PortraitRow& row : kPortraits)
        if (row.type == character->GetType())
            return row.portrait;
    return -1;
}

}  // namespace

const Character::WorkTypeDescriptor BuddyWork::kDescriptor{&Character::kRootWorkDescriptor, &BuddyWork::kDescriptor};

// The characters see the companion, and thrown objects strike her, from
// now on.
BuddyWork::BuddyWork(Character::CharacterObject* owner) : character(owner), portraitIndex(PortraitOf(owner))
{
    Battle::InstallPartyHits();
    Character::SetCompanionSource(&GetBuddyCharacter);
}

BuddyWork::~BuddyWork()
{
    ReleaseAuxiliaryModel();
    ReleaseCollisionBody();
    // A companion whose character goes stops being the companion, and the
    // animation scripts stop reading this work's motion choice.
    if (GetBuddyWork() == this)
        ClearBuddyCharacter();
    const Animation::ScriptServices& services = Animation::GetScriptServices();
    if (services.companion == &motionChoice) {
        Animation::ScriptServices changed = services;
        changed.companion = nullptr;
        Animation::SetScriptServices(changed);
    }
}

void BuddyWork::Draw(Graphics::RenderFrame* frame, Character::CharacterObject* c)
{
    Character::DefaultDraw(c, frame);
    if (auxModel.object == nullptr || c == nullptr || frame == nullptr)
        return;
    if (c->GetOpacity() > 0.0f && (c->flags & kFlagDrawn) != 0)
        frame->auxiliaryModelQueue.push_back(auxModel.object);
}

void BuddyWork::WriteState(BuddyState* record) const
{
    record->valid = 1;
    if (character == nullptr)
        return;
    record->characterType = character->GetKey().type;
    record->stateWord = stateWord;
    const Math::Matrix44& world = character->GetWorldMatrix();
    record->position[0] = world.r[3].x;
    record->position[1] = world.r[3].y;
    record->position[2] = world.r[3].z;
    record->position[3] = world.r[3].w;
    record->yaw = Character::ForwardYaw(world.r[2].x, world.r[2].z);
    record->hitPoints = character->hitPoints;
    record->maxHitPoints = character->maxHitPoints;
    record->wetness = wetness;
    record->dryingRate = dryingRate;
    record->soaked = soaked;
}

void BuddyWork::ReadState(const BuddyState& record)
{
    stateWord = record.stateWord;
    if (character != nullptr) {
        // Rows (c, 0, -s), (0, 1, 0), (s, 0, c) of the yaw's sine and cosine.
        Math::Matrix44 world = Math::MatrixRotationY(record.yaw);
        world.r[3] = Math::Vector4{record.position[0], record.position[1], record.position[2], 1.0f};
        character->SetWorldMatrix(world);
        character->maxHitPoints = record.maxHitPoints;
        int32_t hp = record.hitPoints < 0 ? 0 : record.hitPoints;
        if (hp > record.maxHitPoints)
            hp = record.maxHitPoints;
        character->hitPoints = hp;
    }
    // A saved wetness outside 0..1 is held to it rather than trusted.
    wetness = record.wetness < 0.0f ? 0.0f : (record.wetness > 1.0f ? 1.0f : record.wetness);
    dryingRate = record.dryingRate;
    soaked = record.soaked;
}

int32_t BuddyWork::ApplyDamage(int32_t damage)
{
    if (character == nullptr)
        return 0;
    int64_t h = int64_t{character->hitPoints} - damage;
    if (h <= 0)
        h = 1;
    if (h > character->maxHitPoints)
        h = character->maxHitPoints;
    character->hitPoints = static_cast<int32_t>(h);
    return character->hitPoints;
}

void BuddyWork::ReactToFinderShot()
{
    if (character == nullptr)
        return;
    const Character::ActLink& link = character->GetActLink();
    if (link.linked == 0 && link.holding == 0)
        Character::CharacterObject::RequestAct(character, kFinderShotReactionAct);
}

void BuddyWork::CreateAuxiliaryModel(const LoadSet* loadSet)
{
    qmgl::CG1MModel* modelData = loadSet != nullptr && loadSet->IsReady() ? loadSet->FindModelData() : nullptr;
    if (modelData == nullptr)
        return;
    const Graphics::ModelObjectHandle made =
        Graphics::CreateModelObject(System::get_character_allocator(), modelData, &kAuxiliaryModelTag, nullptr, nullptr);
    if (made.object != nullptr)
        SetAuxiliaryModel(made);
}

void BuddyWork::SetAuxiliaryModel(const Graphics::ModelObjectHandle& model)
{
    if (model.object == auxModel.object)
        return;
    ReleaseAuxiliaryModel();
    auxModel = model;
}

void BuddyWork::ReleaseAuxiliaryModel()
{
    // The frames in flight queue it beside the companion: it goes once
    // they are drawn.
    if (auxModel.object != nullptr) {
        const Graphics::ModelReference held = Graphics::MakeFactoryModelReference(auxModel);
        Character::ReleaseModelAfterFrames(held.allocator, held.model, held.operations);
    }
    auxModel = Graphics::ModelObjectHandle{};
}

}  // namespace Game::Buddy
