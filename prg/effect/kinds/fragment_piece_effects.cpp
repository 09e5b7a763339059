#include "effect/kinds/fragment_piece_effects.h"

#include <cstring>

#include "effect/data/effect_data_resource.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/frame/effect_frame_tally.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "effect/particle/particle_hooks.h"
#include "effect/control/tool_attach_effect_control_object.h"
#include "effect/kinds/torch_control_objects.h"
#include "game/battle/fragment_manager.h"
#include "item/item_manager.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/effect/particle/particle_emitter.h"

namespace Effect {
namespace {

using Game::Battle::SpiritFragment;

constexpr PieceLayout kPieceALayout{5, 0b00011, 0b01111, 0b11100, 0b00011, 0b01100, 0b01010};
constexpr PieceLayout kFaceLayout{2, 0b01, 0b11, 0b10, 0b01, 0b10, 0};
constexpr PieceLayout kYomiLayout{3, 0b001, 0b011, 0b110, 0b001, 0b010, 0};

constexpr const char* kPieceANames[5] = {"010_cmn_ghostpiece_a_00b", "010_cmn_ghostpiece_a_00c",
                                         "010_cmn_ghostpiece_a_01b", "010_cmn_ghostpiece_a_01c",
                                         "010_cmn_ghostpiece_a_03"};
constexpr const char* kYomiNames[3] = {"011_cmn_yomipiece_a00", "011_cmn_yomipiece_a01", "011_cmn_yomipiece_a02"};
constexpr const char* kFacelessNames[2] = {"010_cmn_ghostpiece_a_00a", "010_cmn_ghostpiece_a_01a"};
constexpr const char* kNoticeName = "010_cmn_ghostpiece_a_05";

// The parts whose particles carry the ghost's slot.
constexpr uint8_t kTaggedParts = 0b01010;

struct FaceRow {
    int32_t type;
    CmnGhostPieceAFace::FaceNames face;
};
#define QM_FACE(type, code) {type, {{code "_face_a00", code "_face_a01"}}}
// Searched in order; the first row of a type wins.
constexpr FaceRow kFaceTable[] = {
    QM_FACE(28, "303_G_KAG_A"), QM_FACE(29, "303_G_KAG_A"), QM_FACE(30, "337_G_TRI_A"), QM_FACE(31, "329_G_TRC_A"),
    QM_FACE(32, "332_G_TRK_A"), QM_FACE(33, "330_G_TRD_A"), QM_FACE(34, "331_G_TRF_A"), QM_FACE(36, "335_G_KIL_A"),
    QM_FACE(37, "325_G_HAK_A"), QM_FACE(38, "326_G_BOX_A"), QM_FACE(39, "319_G_JKO_A"), QM_FACE(40, "305_G_ISH_A"),
    QM_FACE(41, "304_G_ISA_A"), QM_FACE(42, "306_G_NRE_A"), QM_FACE(45, "309_G_PSA_A"), QM_FACE(46, "310_G_PSB_A"),
    QM_FACE(47, "311_G_PSC_A"), QM_FACE(48, "322_G_MSW_A"), QM_FACE(49, "323_G_MSB_A"), QM_FACE(50, "304_G_ISA_A"),
    QM_FACE(51, "318_G_RUV_A"), QM_FACE(52, "312_G_KBK_A"), QM_FACE(53, "315_G_KBG_A"), QM_FACE(54, "313_G_TBK_A"),
    QM_FACE(55, "316_G_TBG_A"), QM_FACE(56, "314_G_JIK_A"), QM_FACE(57, "317_G_JIG_A"), QM_FACE(58, "320_G_MIN_A"),
    QM_FACE(59, "321_G_MIS_A"), QM_FACE(60, "324_G_SIR_A"), QM_FACE(62, "333_G_KDA_A"), QM_FACE(63, "334_G_KDB_A"),
    QM_FACE(64, "340_G_KDC_A"), QM_FACE(65, "341_G_DLA_A"), QM_FACE(66, "342_G_DLB_A"), QM_FACE(68, "344_G_TAL_A"),
    QM_FACE(69, "301_G_BOS_A"), QM_FACE(70, "302_G_BOB_A"),
};
#undef QM_FACE
static_assert(sizeof(kFaceTable) / sizeof(kFaceTable[0]) == 38, "38 ghost faces");

bool HasBit(uint8_t mask, int32_t part)
{
    return ((mask >> part) & 1u) != 0;
}

AttachTargetKey GhostKeyOf(const SpiritFragment& fragment)
{
    AttachTargetKey key;
    key.type = fragment.ownerGhost.type;
    key.category = fragment.ownerGhost.category;
    key.id = fragment.ownerGhost.id;
    return key;
}

// The record handed at creation, brought up to date from the manager when
// the fragment is filed there already.
bool CurrentRecord(const void* attach, SpiritFragment* out)
{
    if (attach == nullptr)
        return false;
    *out = *static_cast<const SpiritFragment*>(attach);
    Game::Battle::FragmentManager::FindFragment(out->id, out);
    return true;
}

}  // namespace

// --- the shared piece ---

FragmentPiece::FragmentPiece(int32_t kind, int32_t effectIndex, int32_t handle, const PieceLayout& layout)
    : DefaultAttachControlObject(kind, effectIndex, handle), pieceMatrix(Math::IdentityMatrix()), m_layout(layout)
{
}

FragmentPiece::~FragmentPiece()
{
    for (int32_t i = 0; i < m_layout.parts; ++i) {
        BindEffectInstances(effectHandles[i], nullptr);
        ReleaseEffectHandle(effectHandles[i]);
    }
}

bool FragmentPiece::MakeParts(const EffectDataResource* data, const char* const* names, int32_t budgetClass,
                              bool refuse)
{
    for (int32_t i = 0; i < m_layout.parts; ++i) {
        ReleaseEffectHandle(effectHandles[i]);
        effectHandles[i] = CreateNamedEffectHandle(data, names[i], budgetClass);
        if (effectHandles[i] == nullptr && refuse) {
            for (int32_t k = 0; k < i; ++k)
                ReleaseEffectHandle(effectHandles[k]);
            return false;
        }
        SetEffectHandleShown(effectHandles[i], false);
    }
    return true;
}

void FragmentPiece::Begin(const SpiritFragment& fragment)
{
    finished = false;
    itemOwner = nullptr;
    followMode = kFollowFragment;
    drawEnabled = true;
    fragmentId = fragment.id;
    pieceMatrix = Math::IdentityMatrix();
    lastState = fragment.state;
}

void FragmentPiece::Stop(float /*time*/)
{
    for (int32_t i = 0; i < m_layout.parts; ++i)
        StopEffectHandle(effectHandles[i]);
}

void FragmentPiece::SetParam(const void* param)
{
    if (param == nullptr)
        return;
    const auto& reference = *static_cast<const ItemReference*>(param);
    itemId = reference.id;
    itemOwner = reference.owner;
    followMode = kFollowItem;
}

void FragmentPiece::SetVisible(bool visible)
{
    DefaultControlObject::SetVisible(visible);
    for (int32_t i = 0; i < m_layout.parts; ++i)
        SetEffectHandleShown(effectHandles[i], visible);
}

void FragmentPiece::MuteEmitters()
{
    for (int32_t i = 0; i < m_layout.parts; ++i)
        SetEffectHandleFade(effectHandles[i], 0.0f);
}

void FragmentPiece::QueueDraw(Graphics::RenderFrame* frame)
{
    if (!drawEnabled)
        return;
    for (int32_t i = 0; i < m_layout.parts; ++i)
        PushEffectHandle(frame, HasBit(m_layout.ghostQueue, i) ? kGhostEffectQueue : kMainEffectQueue,
                         effectHandles[i]);
}

void FragmentPiece::Update(float dt)
{
    if (followMode == kFollowFragment)
        FollowFragment(dt);
    else if (followMode == kFollowItem)
        FollowItem(dt);
}

void FragmentPiece::ShowMask(uint8_t shown)
{
    for (int32_t i = 0; i < m_layout.parts; ++i)
        SetEffectHandleShown(effectHandles[i], HasBit(shown, i));
}

void FragmentPiece::StopMask(uint8_t parts)
{
    // The stopped parts stay shown: their particles live out.
    for (int32_t i = 0; i < m_layout.parts; ++i)
        if (HasBit(parts, i))
            StopEffectHandle(effectHandles[i]);
}

void FragmentPiece::StepAll(float dt)
{
    for (int32_t i = 0; i < m_layout.parts; ++i)
        UpdateEffectHandle(effectHandles[i], dt);
}

void FragmentPiece::PlaceAndStep(float dt)
{
    for (int32_t i = 0; i < m_layout.parts; ++i)
        SetEffectHandleMatrix(effectHandles[i], pieceMatrix);
    StepAll(dt);
}

void FragmentPiece::FollowFragment(float dt)
{
    SpiritFragment fragment;
    if (!Game::Battle::FragmentManager::FindFragment(fragmentId, &fragment)) {
        for (int32_t i = 0; i < m_layout.parts; ++i) {
            SetEffectHandleFade(effectHandles[i], 0.0f);
            SetEffectHandleShown(effectHandles[i], false);
            UpdateEffectHandle(effectHandles[i], dt);
        }
        finished = true;
        MuteEmitters();
        drawEnabled = false;
        return;
    }
    int32_t state = fragment.state;
    pieceMatrix = Math::IdentityMatrix();
    pieceMatrix.r[3] = Math::Vector4{fragment.position.x, fragment.position.y, fragment.position.z, 1.0f};
    const bool entered = lastState != state;
    switch (state) {
    case 0:
        if (entered) {
            finished = true;
            MuteEmitters();
        }
        StepAll(dt);
        break;
    case 1:
        // Hidden and frozen where they are.
        ShowMask(0);
        break;
    case 2:
        ShowMask(m_layout.shownIn2);
        PlaceAndStep(dt);
        break;
    case 3:
    case 5:
        if (entered)
            StopMask(m_layout.stopOn3);
        ShowMask(m_layout.shownIn3);
        PlaceAndStep(dt);
        break;
    case 4:
    case 8:
        if (entered)
            StopMask(m_layout.stopOn4);
        ShowMask(m_layout.shownIn4);
        PlaceAndStep(dt);
        break;
    case 6:
    case 7:
        PlaceAndStep(dt);
        break;
    default:
        ShowMask(0);
        StepAll(dt);
        finished = true;
        MuteEmitters();
        state = 0;
        break;
    }
    lastState = state;
    AfterFragmentStep(fragment, state);
    drawEnabled = !finished;
}

void FragmentPiece::FollowItem(float dt)
{
    const Item::ItemObject* item = FindReferencedItem(itemId, itemOwner);
    if (item == nullptr) {
        drawEnabled = false;
        finished = true;
        MuteEmitters();
    } else {
        for (int32_t i = 0; i < m_layout.parts; ++i)
            attachments[i].matrix = item->world;
        if (!bound) {
            for (int32_t i = 0; i < m_layout.parts; ++i) {
                SetEffectHandleMatrix(effectHandles[i], Math::IdentityMatrix());
                BindEffectInstances(effectHandles[i], &attachments[i]);
            }
            bound = true;
        }
    }
    StepAll(dt);
}

// --- kind 41 ---

CmnGhostPieceA::CmnGhostPieceA(int32_t kind, int32_t effectIndex, int32_t handle)
    : FragmentPiece(kind, effectIndex, handle, kPieceALayout)
{
}

CmnGhostPieceA::~CmnGhostPieceA()
{
    // The emitters may outlive this object in a draw queue.
    for (int32_t i = 0; i < PartCount(); ++i)
        if (HasBit(kTaggedParts, i))
            RemoveParticleHooks(effectHandles[i], this);
}

bool CmnGhostPieceA::Initialize(EffectDataResource* data, const void* attach)
{
    SpiritFragment fragment;
    if (!CurrentRecord(attach, &fragment) || !MakeParts(data, kPieceANames, kFragmentPieceBudgetClass, true))
        return false;
    Begin(fragment);
    // Each instance's own emitters carry the hook, with this object as the
    // owner; the destructor takes them off again.
    for (int32_t i = 0; i < PartCount(); ++i)
        if (HasBit(kTaggedParts, i))
            InstallParticleHooks(effectHandles[i], &CmnGhostPieceA::TagParticle, this, false);
    return true;
}

uint32_t CmnGhostPieceA::TagParticle(void* emitter, void* particle, float)
{
    if (emitter == nullptr || particle == nullptr)
        return 0;
    const auto* owner = static_cast<const CmnGhostPieceA*>(static_cast<qmgl::ParticleEmitter*>(emitter)->hookContext);
    if (owner == nullptr)
        return 0;
    uint8_t* colour = FindParticleColour(emitter, particle);
    if (colour == nullptr)
        return 0;
    colour[0] = owner->ghostSlot.load(std::memory_order_relaxed);
    TallyHookedParticle();
    return 1;
}

void CmnGhostPieceA::AfterFragmentStep(const SpiritFragment& fragment, int32_t state)
{
    if (state >= 1 && state <= 8 && fragment.hasOwnerGhost)
        ghostSlot.store(static_cast<uint8_t>(FindGhostSlot(GhostKeyOf(fragment))), std::memory_order_relaxed);
}

// --- kind 42 ---

CmnGhostPieceAFace::CmnGhostPieceAFace(int32_t kind, int32_t effectIndex, int32_t handle)
    : FragmentPiece(kind, effectIndex, handle, kFaceLayout)
{
}

const CmnGhostPieceAFace::FaceNames* CmnGhostPieceAFace::FindFace(int32_t ghostType)
{
    for (const FaceRow& row : kFaceTable)
        if (row.type == ghostType)
            return &row.face;
    return nullptr;
}

bool CmnGhostPieceAFace::Initialize(EffectDataResource* data, const void* attach)
{
    SpiritFragment fragment;
    if (data == nullptr || !CurrentRecord(attach, &fragment))
        return false;
    const char* const* names = kFacelessNames;
    if (fragment.hasOwnerGhost) {
        const FaceNames* face = FindFace(fragment.ownerGhost.type);
        if (face == nullptr)
            return false;
        names = face->names;
    }
    if (!MakeParts(data, names, kFragmentPieceBudgetClass, true))
        return false;
    Begin(fragment);
    return true;
}

// --- kind 45 ---

CmnYomiPiece::CmnYomiPiece(int32_t kind, int32_t effectIndex, int32_t handle)
    : FragmentPiece(kind, effectIndex, handle, kYomiLayout)
{
}

bool CmnYomiPiece::Initialize(EffectDataResource* data, const void* attach)
{
    SpiritFragment fragment;
    if (!CurrentRecord(attach, &fragment))
        return false;
    MakeParts(data, kYomiNames, 0, false);
    Begin(fragment);
    return true;
}

// --- kind 43 ---

bool CmnGhostPieceNotice::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach != nullptr)
        std::memcpy(&record, attach, sizeof(record));
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, kNoticeName, kFragmentNoticeBudgetClass);
    if (effectHandle == nullptr)
        return false;
    Math::Matrix44 place = Math::IdentityMatrix();
    place.r[3] = Math::Vector4{record.position.x, record.position.y, record.position.z, 1.0f};
    SetEffectHandleMatrix(effectHandle, place);
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    return true;
}

void CmnGhostPieceNotice::Update(float dt)
{
    Math::Matrix44 place = Math::IdentityMatrix();
    place.r[3] = Math::Vector4{record.position.x, record.position.y, record.position.z, 1.0f};
    SetEffectHandleMatrix(effectHandle, place);
    UpdateEffectHandle(effectHandle, dt);
}

void CmnGhostPieceNotice::SetParam(const void* param)
{
    if (param != nullptr)
        std::memcpy(&record, param, sizeof(record));
}

// --- names ---

bool FragmentPieceEffectNames(int32_t kind, int32_t type, const EffectNameSink& sink)
{
    switch (kind) {
    case kCmnGhostPieceA:
        for (const char* name : kPieceANames)
            sink(name);
        return true;
    case kCmnGhostPieceAFace:
        if (const CmnGhostPieceAFace::FaceNames* face = CmnGhostPieceAFace::FindFace(type))
            for (const char* name : face->names)
                sink(name);
        return true;
    case kCmnGhostPieceNotice: sink(kNoticeName); return true;
    case kCmnYomiPiece:
        for (const char* name : kYomiNames)
            sink(name);
        return true;
    default: return false;
    }
}

// --- creators ---

ControlObject* CreateCmnGhostPieceA(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<CmnGhostPieceA>(kCmnGhostPieceA, effectIndex, handle);
}

ControlObject* CreateCmnGhostPieceAFace(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<CmnGhostPieceAFace>(kCmnGhostPieceAFace, effectIndex, handle);
}

ControlObject* CreateCmnGhostPieceNotice(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<CmnGhostPieceNotice>(kCmnGhostPieceNotice, effectIndex, handle);
}

ControlObject* CreateCmnYomiPiece(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<CmnYomiPiece>(kCmnYomiPiece, effectIndex, handle);
}

}  // namespace Effect
