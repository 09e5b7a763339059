// Game::Buddy::BuddyWork: the companion's character work. At most one
// character is the companion (buddy_character.h); her work keeps what the
// other subsystems read and write of her (wetness, hit reaction, motion
// variant choice, portrait) and runs her own update around the default one:
// wetness and costume first, then the default step, her footwear, her
// look-at and her auxiliary model.
//
// The work is recognised by its descriptor in the character's typed work
// reference (kDescriptor): a work of another kind is no companion work.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "character/character_manager.h"
#include "character/collision/collision_body.h"
#include "character/script/script_services.h"
#include "character/work/work_type_descriptor.h"
#include "graphics/model/game_model_object.h"
#include "qmgl/core/math/math_types.h"

class LoadSet;
namespace qmgl {
class CCollisionObject;
class CCollisionSystem;
class CCollisionWorld;
}

namespace Game::Buddy {

struct BuddyState;

class BuddyWork : public Character::CharacterWork {
public:
    static const Character::WorkTypeDescriptor kDescriptor;

    // Wetness lost per second while dry weather holds.
    static constexpr float kDefaultDryingRate = 0.005f;

    // Fields take their starting values; the portrait follows the
    // character's type (-1 for a null character or another type).
    explicit BuddyWork(Character::CharacterObject* character = nullptr);
    ~BuddyWork() override;
    BuddyWork(const BuddyWork&) = delete;
    BuddyWork& operator=(const BuddyWork&) = delete;

    // The default draw, then the auxiliary model into the frame's auxiliary
    // list while the character is drawn (opacity above 0, flag bit 0).
    void Draw(Graphics::RenderFrame* frame, Character::CharacterObject* character) override;
    // Wetness, the default step, footwear, look-at, auxiliary model.
    void Update(const Character::CharacterUpdateContext& context, Character::CharacterObject* character) override;
    // Tells the log when she comes into another room of the route graph
    // than the last one told (the first, where she joined, is not told).
    void ReportRoom(const Character::CharacterObject& character);
    // The wetness model and what it drives (wetness blocks, drip effect,
    // dry/wet costume parts and cloth blend). Nothing for a null character.
    void UpdateWetness(float dt, Character::CharacterObject* character);

    // The save record's companion fields; ReadState applies a record that
    // LoadBuddyState has checked.
    void WriteState(BuddyState* record) const;
    void ReadState(const BuddyState& record);

    // Hit points less damage, at least 1 and at most the maximum: damage
    // never kills the companion. Answers the new hit points.
    int32_t ApplyDamage(int32_t damage);
    // A Finder shot: act 41 unless a joint act has begun or holds.
    void ReactToFinderShot();
    float GetWetness() const { return wetness; }
    void SetWetness(float value) { wetness = value; }
    void SetFullyWet(bool on) { wetness = on ? 1.0f : 0.0f; }
    // The collision object of the companion's body (else the character's
    // own), null without one.
    qmgl::CCollisionObject* GetCollisionObject() const;
    // The companion's collision body: the standard character capsule in the
    // held world, joined to the push-normal handler and placed at the
    // character's body matrix; it replaces any body made before. Nothing
    // when the body cannot be allocated or made (system null: the
    // engine's).
    void CreateCollisionBody(qmgl::CCollisionWorld* const* worldHolder,
                             Collision::PushNormalHandler* handler,
                             qmgl::CCollisionSystem* system = nullptr);
    const Collision::CharacterBody* GetCollisionBody() const { return body; }
    Collision::CharacterBody* GetCollisionBody() { return body; }
    // After the collision step: the contact push the world recorded and a
    // step aside when the target is too close, into the world matrix;
    // nothing while pushEnabled is 0 or without a body. In behaviour mode
    // 68 with the target 1000 or more away the companion holds still while
    // her box is wholly off screen (no view: no such test).
    void PostCollisionStep();

    // Builds the auxiliary model from the model data of a loaded load set
    // (the character-type-73 set; no expression data, character arena) and
    // takes it over, destroying the one held before. A null or unready set,
    // a set without model data or a failed build keeps the held model.
    void CreateAuxiliaryModel(const LoadSet* loadSet);
    // Takes over a built model (an empty handle destroys the held one).
    void SetAuxiliaryModel(const Graphics::ModelObjectHandle& model);
    const Graphics::ModelObjectHandle& GetAuxiliaryModel() const { return auxModel; }

    Character::CharacterObject* GetCharacter() const { return character; }
    int32_t GetPosture() const { return motionChoice.first; }
    int32_t GetForcedMotionColumn() const { return motionChoice.second; }
    // The column an event script forces (-1: none).
    void SetForcedMotionColumn(int32_t column) { motionChoice.second = column; }

    Character::CharacterObject* character = nullptr;  // not owned
    // The cloth parameter file the wet cloth blend reads (the bytes of the
    // resource the spawning handler found; null: none).
    const uint8_t* clothParameters = nullptr;
    uint64_t clothParameterSize = 0;
    int32_t stateWord = 0;  // carried through the save record
    int32_t reportedRoom = -1;  // the room her last milestone named
    // Her push after the collision step; event scripts switch it.
    uint8_t pushEnabled = 1;
    float wetness = 0.0f;  // 0 dry .. 1 soaked
    float previousWetness = 0.0f;
    float dryingRate = kDefaultDryingRate;
    // Added at the next wetness step (hits store theirs here).
    float pendingWetness = 0.0f;
    uint8_t soaked = 0;  // holds the wetness at 1
    // Set while it rains and the companion stands in a rain area.
    uint8_t inRain = 0;
    // The motion-variant choice the animation scripts read: first the
    // posture (2 injured, 1 in battle, 0 otherwise), second the column an
    // event forces (-1 none).
    Animation::CompanionMotionState motionChoice{-1, -1};
    Math::Vector4 hitDirection{0.0f, 0.0f, 0.0f, 0.0f};
    int32_t hitKindBits = 0;
    int32_t portraitIndex = -1;
    // The hit volume thrown objects test against: a vertical cylinder on
    // the companion's position, taken from her collision body while she
    // has one (radius 0: none).
    float hitVolumeRadius = 0.0f;
    float hitVolumeHeight = 0.0f;

private:
    void UpdateFootwear(Character::CharacterObject& character);
    void UpdateLookAt(Character::CharacterObject& character);
    void UpdateAuxiliaryModel(Character::CharacterObject& character, float dt);
    void ReleaseAuxiliaryModel();
    void ReleaseCollisionBody();

    Graphics::ModelObjectHandle auxModel;
    // The body and the arena it came from (owned).
    Collision::CharacterBody* body = nullptr;
    qmgl::IMemoryAllocator* bodyAllocator = nullptr;
};

}  // namespace Game::Buddy
