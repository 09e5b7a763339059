// What a spirit fragment shows: its five parts that switch with the
// fragment's state (kind 41), the same for the second look in three parts
// (45), the face of the ghost it came from in two parts (42), and the
// notice at its place while it is about to vanish (43).
//
// The pieces follow the fragment (attach data: its Game::Battle::
// SpiritFragment record) or, after SetParam with an ItemReference, an item
// for good. They keep the fragment's id, never its address, and copy its
// record from the fragment manager at every step: a fragment gone ends them.
//
// Thread rules: as Effect::ControlObject; the particle hook of kind 41 runs
// inside the instance update and reads one atomic byte.
#pragma once
#include <atomic>
#include <cstdint>

#include "effect/control/default_attach_control_object.h"
#include "item/item_object.h"

namespace Character {
class CharacterObject;
}
namespace Game::Battle {
struct SpiritFragment;
}

namespace Effect {

// The reserves the pieces need free in the effect arena.
constexpr int32_t kFragmentPieceBudgetClass = 1;
constexpr int32_t kFragmentNoticeBudgetClass = 4;

// How a piece class's parts answer the fragment's states: the parts shown
// (bit i for part i; every other part hidden) in states 2, 3 or 5, and 4 or
// 8; the parts whose emitters stop on entering 3 or 5, and 4 or 8; the parts
// drawn in the ghost queue (the rest go to the main queue).
struct PieceLayout {
    int32_t parts;
    uint8_t shownIn2;
    uint8_t shownIn3;
    uint8_t shownIn4;
    uint8_t stopOn3;
    uint8_t stopOn4;
    uint8_t ghostQueue;
};

class FragmentPiece : public DefaultAttachControlObject {
public:
    static constexpr int32_t kMaxParts = 5;
    enum FollowMode : int32_t { kFollowFragment = 0, kFollowItem = 1 };

    FragmentPiece(int32_t kind, int32_t effectIndex, int32_t handle, const PieceLayout& layout);
    ~FragmentPiece() override;

    bool IsFinished() override { return finished; }
    // Stops the emitters of every part; `finished` stays.
    void Stop(float time) override;
    void Update(float dt) override;
    void QueueDraw(Graphics::RenderFrame* frame) override;
    // An ItemReference: from now on the parts follow that item.
    void SetParam(const void* param) override;
    void SetVisible(bool visible) override;
    void MuteEmitters() override;

    qmgl::CEffectHandle* PartHandle(int32_t part) const { return effectHandles[part]; }
    int32_t PartCount() const { return m_layout.parts; }

    qmgl::CEffectHandle* effectHandles[kMaxParts] = {};
    int32_t fragmentId = -1;
    Math::Matrix44 pieceMatrix;
    int32_t lastState = 0;
    bool finished = false;
    int32_t followMode = kFollowFragment;
    bool drawEnabled = true;
    Item::ItemKey itemId;
    const Character::CharacterObject* itemOwner = nullptr;
    Attachment attachments[kMaxParts];

protected:
    // Every part from `names` in order with the budget class; the parts are
    // hidden. With `refuse`, false at once when a part gets no handle.
    bool MakeParts(const EffectDataResource* data, const char* const* names, int32_t budgetClass, bool refuse);
    // The fields of a fresh piece following the fragment of the record:
    // its id, and its state as the first one seen.
    void Begin(const Game::Battle::SpiritFragment& fragment);
    // After each step that saw the fragment in state s (kind 41 tags its
    // particles with the ghost's slot).
    virtual void AfterFragmentStep(const Game::Battle::SpiritFragment& /*fragment*/, int32_t /*state*/) {}

private:
    void FollowFragment(float dt);
    void FollowItem(float dt);
    void ShowMask(uint8_t shown);
    void StopMask(uint8_t parts);
    void PlaceAndStep(float dt);
    void StepAll(float dt);

    const PieceLayout& m_layout;
};

class CmnGhostPieceA final : public FragmentPiece {
public:
    CmnGhostPieceA(int32_t kind, int32_t effectIndex, int32_t handle);
    ~CmnGhostPieceA() override;
    // False when the record is null or a part gets no handle.
    bool Initialize(EffectDataResource* data, const void* attach) override;

    // The particle hook of parts 1 and 3: the owner's ghost slot into the
    // particle colour's first byte.
    static uint32_t TagParticle(void* emitter, void* particle, float value);

    std::atomic<uint8_t> ghostSlot{0};

protected:
    void AfterFragmentStep(const Game::Battle::SpiritFragment& fragment, int32_t state) override;
};

class CmnGhostPieceAFace final : public FragmentPiece {
public:
    CmnGhostPieceAFace(int32_t kind, int32_t effectIndex, int32_t handle);
    // False for a null data or record, a ghost type without a face, or a
    // part without a handle.
    bool Initialize(EffectDataResource* data, const void* attach) override;

    struct FaceNames {
        const char* names[2];
    };
    // The two face effects of a ghost character type; null when it has none.
    static const FaceNames* FindFace(int32_t ghostType);
};

class CmnYomiPiece final : public FragmentPiece {
public:
    CmnYomiPiece(int32_t kind, int32_t effectIndex, int32_t handle);
    // False for a null record; parts without a handle are skipped.
    bool Initialize(EffectDataResource* data, const void* attach) override;
};

// The notice's 32-byte record: where it stands, and a second vector it
// carries unused.
struct FragmentNoticeParam {
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 extra{1.0f, 1.0f, 1.0f, 1.0f};
};

class CmnGhostPieceNotice final : public DefaultControlObject {
public:
    using DefaultControlObject::DefaultControlObject;
    // `attach`: a FragmentNoticeParam (null keeps the defaults). False when
    // the arena has not the notice's reserve free or the effect is missing.
    bool Initialize(EffectDataResource* data, const void* attach) override;
    void Update(float dt) override;
    // A FragmentNoticeParam: the new place.
    void SetParam(const void* param) override;

    FragmentNoticeParam record;
};

struct EffectNameSink;
// The names of kinds 41-43 and 45, the face's for a ghost type (the face
// kind runs only for a fragment that came from a ghost, whose face it
// shows); false for another kind.
bool FragmentPieceEffectNames(int32_t kind, int32_t type, const EffectNameSink& sink);

ControlObject* CreateCmnGhostPieceA(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateCmnGhostPieceAFace(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateCmnGhostPieceNotice(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);
ControlObject* CreateCmnYomiPiece(int32_t effectIndex, int32_t handle, const void* attach, int32_t kind);

}  // namespace Effect
