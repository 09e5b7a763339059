#include "character/act/act_link.h"

#include "character/character_manager.h"

namespace Character {
namespace {

const char* const kGraspVictimCamera = "H_VOZ_A_04010_cam_01";

// Builds a record from the fields that differ between the rows.
constexpr ActLinkParam GraspRow(int32_t attacker, int32_t motion, int32_t a1, int32_t v1, int32_t a2, int32_t v2,
                           const char* attackerCamera, const char* victimCamera, Math::Vector4 offset, float reach,
                           int32_t phase2Frames)
{
    return ActLinkParam{attacker,    motion, a1, v1, a2, v2, attackerCamera, victimCamera, 1, 0, -1,
                        Math::Vector4{}, offset, reach, 1,      5,  phase2Frames};
}

// The grasp records this build carries (the tables' full content is data
// of the game's content set).
const ActLinkParam kGraspTableA[] = {
    GraspRow(30, 29, 30, 32, 34, 35, "G_TRI_A_01011_cam_01", kGraspVictimCamera, {0, 15, 10, 0}, 100, 120),
    GraspRow(30, 59, 60, 62, 64, 65, "G_TRI_A_01021_cam_01", kGraspVictimCamera, {0, 0, 15.5f, 0}, 150, -1),
    GraspRow(30, 76, 77, 79, 81, 82, "G_TRI_A_01031_cam_01", kGraspVictimCamera, {0, 0, 15.5f, 0}, 150, 120),
    GraspRow(57, 16, 17, 18, 21, 22, nullptr, kGraspVictimCamera, {0, 0, 15.5f, 0}, 150, 120),
};
const ActLinkParam kGraspTableC[] = {
    GraspRow(30, 29, 45, 47, 49, 50, "G_TRI_A_01011_cam_01", kGraspVictimCamera, {0, 15, 10, 0}, 100, 0),
};

struct GraspDirectoryEntry {
    int32_t victimType;
    const ActLinkParam* records;
    int32_t count;
};

// Searched in this order; tables B and D carry no rows in this build.
const GraspDirectoryEntry kGraspDirectory[] = {
    {1, kGraspTableA, 4}, {3, kGraspTableA, 4}, {4, nullptr, 0},  {5, kGraspTableC, 1},  {2, nullptr, 0},  {7, nullptr, 0},
    {17, nullptr, 0}, {18, nullptr, 0}, {6, nullptr, 0}, {9, nullptr, 0}, {10, nullptr, 0}, {14, nullptr, 0},
};

constexpr Math::Matrix44 kActLinkIdentity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

}  // namespace

ActLinkParamTable GetActLinkParamTable(int32_t victimType)
{
    for (const GraspDirectoryEntry& entry : kGraspDirectory)
        if (entry.victimType == victimType)
            return ActLinkParamTable{entry.records, entry.count};
    return ActLinkParamTable{nullptr, 0};
}

const ActLinkParam* FindActLinkParam(int32_t attackerType, int32_t victimType, int32_t attackerMotion)
{
    const ActLinkParamTable table = GetActLinkParamTable(victimType);
    for (int32_t i = 0; i < table.count; ++i)
        if (table.records[i].attackerType == attackerType && table.records[i].attackerMotion == attackerMotion)
            return &table.records[i];
    return nullptr;
}

void ActLink::Clear()
{
    matrix = kActLinkIdentity;
    self = nullptr;
    partner = nullptr;
    ownMotion1 = partnerMotion1 = ownMotion2 = partnerMotion2 = 0;
    victimFlag = attackerSide = linked = holding = 0;
    attackerCamera = victimCamera = nullptr;
    reach = reach2 = kActLinkDefaultReach;
    mode = 0;
    phase1Time = -1.0f;
    phase2Time = 0.0f;
    holdFlag = 0;
    forcedTargetId = -1;
    forcedTargetPosition = Math::Vector4{};
    graspOffset = Math::Vector4{};
}

void ActLink::Begin(const Math::Matrix44& m, uint8_t victim, bool attacker, CharacterObject* own,
                    CharacterObject* other, const ActLinkParam& param)
{
    linked = 1;
    matrix = m;
    self = own;
    partner = other;
    ownMotion1 = attacker ? param.attackerMotion1 : param.victimMotion1;
    partnerMotion1 = attacker ? param.victimMotion1 : param.attackerMotion1;
    ownMotion2 = attacker ? param.attackerMotion2 : param.victimMotion2;
    partnerMotion2 = attacker ? param.victimMotion2 : param.attackerMotion2;
    victimFlag = victim;
    attackerSide = attacker ? 1 : 0;
    attackerCamera = param.attackerCamera;
    victimCamera = param.victimCamera;
    holdFlag = param.holdFlag;
    forcedTargetId = param.forcedTargetId;
    forcedTargetPosition = param.forcedTargetPosition;
    graspOffset = param.graspOffset;
    reach = reach2 = param.reach;
    mode = param.mode;
    phase1Time = static_cast<float>(param.phase1Frames) * kActLinkFrameTime;
    phase2Time = static_cast<float>(param.phase2Frames) * kActLinkFrameTime;
}

void ActLink::Hold()
{
    linked = 0;
    holding = 1;
    // Neither side turns its head away from the other while it holds.
    if (self != nullptr)
        self->lookAt.enabled = 0;
    if (partner != nullptr)
        partner->lookAt.enabled = 0;
    // A seized player's Finder sees its attacker's marker.
    if (self != nullptr && partner != nullptr && partner == GetPlayerCharacter()) {
        if (forcedTargetId < 0)
            self->targetSet.SetMarkerFromFirstEntry();
        else
            self->targetSet.SetMarker(forcedTargetId, forcedTargetPosition);
    }
}

void ActLink::Follow()
{
    CharacterObject* followed = attackerSide != 0 ? partner : self;
    if (followed != nullptr)
        matrix = followed->GetWorldMatrix();
}

void ActLink::Reset()
{
    holding = 0;
    if (self != nullptr) {
        self->lookAt.enabled = 1;
        self->targetSet.ClearMarker();
    }
    if (partner != nullptr)
        partner->lookAt.enabled = 1;
    Clear();
}

void ActLink::Destroy()
{
    if (holding == 0)
        return;
    // The partner's link is cleaned only while it still refers to this side.
    if (partner != nullptr) {
        ActLink& other = partner->GetActLink();
        if (other.partner == self)
            other.Reset();
    }
    if (self != nullptr)
        self->targetSet.ClearMarker();
}

void ActLink::Handle(const CharacterReleaseEvent& event)
{
    // A released partner is forgotten: this link stops following it and
    // will never clean it. The own character's release runs Destroy.
    if (event.character == nullptr || event.character != partner || event.character == self)
        return;
    // A holding partner's going resets this link (as its Destroy would);
    // otherwise this link only lets go of it.
    const ActLink& theirs = partner->GetActLink();
    if (theirs.holding != 0 && theirs.partner == self)
        Reset();
    else
        partner = nullptr;
}

}  // namespace Character
