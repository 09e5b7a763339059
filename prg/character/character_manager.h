// Character::CharacterManager: the registry of every character on stage,
// filed in 16 buckets by key. Creation refuses a key in use; walks visit the
// buckets in index order, the newest character of a bucket first.
//
// This holds what the banks and the ghost manager need of a character: its
// key and the load-set instance it was made with. The global functions work
// on the one manager that Initialize builds (character arena).
//
// Thread rules: update thread only (start-up and teardown aside); no lock.
// Nothing is created or released while a walk runs (that would corrupt the
// bucket chains the walk follows; checked builds assert): walkers that
// release collect first, end the walk, then release (ReleaseCharactersIf).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "character/act/blackboard.h"
#include "character/act/act_link.h"
#include "character/character_effect_list.h"
#include "character/character_events.h"
#include "character/motion/animation/character_animation_object.h"
#include "character/character_handle.h"
#include "character/character_key.h"
#include "character/motion/character_motion_object.h"
#include "character/character_update.h"
#include "character/control/look_at_control.h"
#include "character/control/character_work_aliases.h"
#include "character/control/finder_aim_control.h"
#include "character/motion/pose/head_look.h"
#include "character/motion/pose/joint_sway.h"
#include "character/model/wet_costume_cache.h"
#include "character/motion/motion_objects.h"
#include "character/collision/move_state.h"
#include "character/collision/wall_hit_handler.h"
#include "character/target_set/target_set.h"
#include "character/environment/area_states.h"
#include "character/environment/light_area_blend.h"
#include "character/environment/local_light.h"
#include "character/environment/wind_area_blend.h"
#include "system/fade_timer.h"
#include "qmgl/core/math/math_types.h"
#include "qmgl/model/pose/joint_buffer.h"
#include "sound/sound_character.h"

namespace qmgl {
class CCollisionObject;
class IMemoryAllocator;
}

namespace Game::RouteSearch {
class RouteNode;
}

namespace Graphics {
class RenderFrame;
}

namespace Animation {
class IkRig;
}

namespace Character {

class ActBehaviorBase;
class CharacterObject;

// The object that runs a kind of character's own update and drawing (the
// player object, the companion's work); the character owns it. The base
// draws and updates as a character without a work does, so a kind
// overrides only what it changes.
class CharacterWork {
public:
    virtual ~CharacterWork() = default;
    // Slot 1: the default draw (DefaultDraw).
    virtual void Draw(Graphics::RenderFrame* frame, CharacterObject* character);
    // Slot 2: the default update step (CharacterObject::DefaultUpdate).
    virtual void Update(const CharacterUpdateContext& context, CharacterObject* character);
};

// A model hung on the character's model, with the arena it came from.
struct AttachedModel {
    qmgl::IMemoryAllocator* allocator = nullptr;
    void* model = nullptr;
    const void* operations = nullptr;
};

// Where the stage placed a character: its placement flag and the code of
// the area it stands in.
struct CharacterPlacementRecord {
    bool placementFlag = false;
    int32_t areaCode = 0;
};

// The work object again, with a tag that says what it is (null: none).
struct TypedWorkReference {
    CharacterWork* work = nullptr;
    const void* tag = nullptr;
};

// The four transform functions every keyed object carries, so that effects,
// sounds and items follow it without knowing its kind.
struct TransformSourceTable {
    const Math::Vector4* (*getPosition)(const void* object);
    Math::Vector4 (*getJointPosition)(const void* object, int32_t joint);
    const Math::Matrix44* (*getWorldMatrix)(const void* object);
    Math::Matrix44 (*getJointMatrix)(const void* object, int32_t joint);
};

// Flag bits of a character.
constexpr uint32_t kCharacterFlagsAtStart = 0x43000001;
constexpr uint32_t kCharacterFlagEnemy = 0x18010;      // hostile types
constexpr uint32_t kCharacterFlagWallHit = 0x800000;   // spectral types
constexpr uint32_t kCharacterFlagVanished = 0x200;     // not counted
// Single bits that other systems test, by number and as a mask.
constexpr int32_t kCharacterBitEnemy = 4;         // an enemy (the bit of kCharacterFlagEnemy others test)
constexpr int32_t kCharacterBitSearchable = 15;   // the search may pick it as a target
// The subject of a photo event (photoEventId): the event scripts and the
// zone ghost's act set it, the photo that starts the event clears it; a
// battle is on while any character carries it or kCharacterFlagIsEnemy.
constexpr int32_t kCharacterBitPhotoEventSubject = 26;
constexpr uint32_t kCharacterFlagIsEnemy = 1u << kCharacterBitEnemy;
constexpr uint32_t kCharacterFlagSearchable = 1u << kCharacterBitSearchable;
constexpr uint32_t kCharacterFlagPhotoEventSubject = 1u << kCharacterBitPhotoEventSubject;
// Life values of a type without a parameter record.
constexpr int32_t kDefaultHitPoints = 600;
constexpr int32_t kDefaultSpirit = 250;
// The combat sneak mode and act, and the ones a kind-3 player starts others in.
constexpr int32_t kSneakModeCombat = 2;
constexpr int32_t kSneakActCombat = 174;
constexpr int32_t kSneakModeQuiet = 0;
constexpr int32_t kSneakActQuiet = 74;
// The move mode type 1 starts in without a parameter record.
constexpr int32_t kMoveModeNoRecordType1 = 12;

// The character kind of the player object, -1 while there is none. The
// player object sets it; new characters read it at construction.
void SetPlayerCharacterKind(int32_t kind);
int32_t GetPlayerCharacterKind();
// The player's character, null while there is none (and once it is released).
void SetPlayerCharacter(CharacterObject* character);
CharacterObject* GetPlayerCharacter();

// A character is a sound source: the game sound follows it through its
// Sound::SoundCharacter base (which holds nothing).
class CharacterObject : public Sound::SoundCharacter {
    // The key and the bucket link come first: a bucket walk reads nothing
    // else, so each character it passes costs one cache line.
    CharacterKey m_key;
    const TransformSourceTable* m_transformTable;
    // Next character of the bucket; points at itself while in no bucket.
    CharacterObject* m_bucketNext;

public:
    CharacterObject(int32_t type, uint16_t id, int32_t resourceInstance);
    ~CharacterObject();
    CharacterObject(const CharacterObject&) = delete;
    CharacterObject& operator=(const CharacterObject&) = delete;

    const CharacterKey& GetKey() const { return m_key; }
    // A state byte no step writes yet; while it is set the default depth of
    // field is off.
    uint8_t GetSpecialStateFlag() const { return specialStateFlag; }
    void SetSpecialStateFlag(uint8_t flag) { specialStateFlag = flag; }
    // Transparency times the weights of both fade timers.
    float GetOpacity() const;
    // Resets the cloth of the character's model and then of each attached
    // model, where the model has cloth.
    void ResetCloth();
    // The same models: every cloth part's state := state; a reset, one
    // cloth step of 0.01 s, then the state; every part's cloth parameter
    // := -1.
    void SetClothState(int32_t state);
    void ResetClothToState(int32_t state);
    void ClearClothParameter();
    // Resets the cloth (ResetCloth) and sets the hold flag, which keeps the
    // cloth still while a posed character stands unmoved.
    void RestartCloth(bool hold);
    int32_t GetType() const { return m_key.type; }
    // The load-set instance the character's resources came from (for the
    // ghosts, the spawn parameter).
    int32_t GetResourceInstance() const { return m_resourceInstance; }
    const TransformSourceTable* GetTransformTable() const { return m_transformTable; }
    // Where the character stands (translation in row 3).
    const Math::Matrix44& GetWorldMatrix() const { return m_world; }
    // The world matrix, and the model matrix with it: translation(-pivot)
    // x world (the static SetWorldMatrix).
    void SetWorldMatrix(const Math::Matrix44& world) { SetWorldMatrix(this, world); }
    // The world matrix alone, for the root-motion pass, which has placed
    // the model matrix itself.
    void PlaceWorldMatrix(const Math::Matrix44& world) { m_world = world; }
    // The character's half of a grasp.
    ActLink& GetActLink() { return m_link; }
    CharacterHandle* GetHandles() const { return m_handles; }
    // Replaces the behaviour host (destroying the old one through its
    // arena), then runs Initialize and, when it answers true, Move once.
    // The character owns the host afterwards; null removes it.
    void InstallBehavior(ActBehaviorBase* host, qmgl::IMemoryAllocator* allocator);

    // Seeds the blackboard (type, home height, position and radii) and asks
    // the create-behaviour dispatcher for the type's behaviour; false for a
    // null character or when none was made.
    static bool CreateBehavior(CharacterObject* character);
    // Writes the home position and both radii; a radius of at most
    // 0.0011920929 becomes 800 (home) or 1000 (leash).
    static void SetHomeArea(CharacterObject* character, const Math::Vector4& position, float homeRadius,
                            float leashRadius);
    // Asks the behaviour for an act macro (a global id). Without a target
    // position the behaviour's target character's joint 2 is the target,
    // and without one the character's own joint 2 with height -10000.
    // Nothing for a null character or one without a behaviour.
    static void RequestActWithTarget(CharacterObject* character, int32_t actMacroId, const Math::Vector4* targetPosition);
    static void RequestAct(CharacterObject* character, int32_t actMacroId);
    // The requested macro and, when asked, its target; never creates keys.
    static void GetActRequest(const CharacterObject* character, int32_t* actMacroId, Math::Vector4* targetPosition);

    // The per-step entry, after the behaviour pass: scales the step by the
    // stop and slow state, runs the work object or the default step, then
    // picks the light preset and asks for a wall-hit probe when one is due.
    // Figures take UpdateFigure. Nothing for a null character.
    static void Update(CharacterObject* character, const CharacterUpdateContext& context);
    static void UpdateFigure(CharacterObject* character, const CharacterUpdateContext& context);
    // The default step: the light-preset blend, then the wall-hit probe and
    // body (UpdateWallHitAndBody). Motion and animation join here.
    static void DefaultUpdate(CharacterObject* character, const CharacterUpdateContext& context);
    // Moves the probe with the body and counts its time; a probe of a slow
    // character held for more than 2 s is queued for removal instead.
    static void UpdateWallHitAndBody(CharacterObject* character, float dt);
    // Placement after the collision step: moves the world position by the
    // wall-hit handler's resolved displacement and rebuilds the model matrix
    // from it less the offset translation. Nothing without a handler or a
    // result, or while the character is stopped (stop timer running, no
    // override).
    void SyncFromWallHitHandler();
    // Motion keys: the motion number of a key for the character's type and
    // state (0 when the type has no table, the key or the row is missing).
    static int32_t ResolveMotion(const CharacterObject* character, int32_t key);
    static int32_t ResolveMotionInRow(const CharacterObject* character, int32_t key, int32_t row);
    static int32_t GetMotionForKey(const CharacterObject* character, int32_t key, int32_t row, int32_t column);
    static int32_t ResolveMotionColumn(const CharacterObject* character, int32_t key);
    // Whether `motion` belongs to the key: in the column the state selects,
    // or in any column of any row.
    static bool FindMotionVariant(const CharacterObject* character, int32_t motion, int32_t key,
                                  bool selectedColumnOnly);
    // rows: the record's three rows (null: missing); row: six numbers.
    static int32_t SelectMotionRow(const CharacterObject* character, const int32_t* const* rows);
    static int32_t SelectMotionColumn(const CharacterObject* character, const int32_t* row);
    // The variant column (0 to 5) the character's state gives its current
    // motion: for the companion her posture, or the column an event forces
    // unless she is injured; 0 without a motion and for other characters.
    static int32_t GetMotionVariantColumn(const CharacterObject* character);
    // Status effects (effect numbers 50-53) over the effect list. The shown
    // status is lensStatus: 1 slow, 2 stop, 3 status 52, 4 status 53.
    // ShowStatusEffect shows the first that holds (stop, slow, 52, 53);
    // each Clear ends its state and its effect and, when that state was
    // shown, shows the next that holds. Each Apply adds to its state, stops
    // the other three effects and shows its own.
    void ShowStatusEffect();
    void ClearStop();
    void ClearSlow();
    void ClearStatus52();
    void ClearStatus53();
    void ApplySlow(float duration, float factor);
    void ApplyStop(float duration, float stopOverrideValue);
    void ApplyStatus52(float duration);
    void ApplyStatus53();
    // Pushes the character by `impulse` (a Finder hit's knock-back): its
    // position glide moves it there over the next passes of its update,
    // each covering 1/divisor of what is left. A zero impulse stops a
    // glide that runs.
    void Push(const Math::Vector4& impulse, float divisor) { positionGlide.Start(impulse, divisor); }
    // Drops what is left of a push: the glide stops where it stands.
    void ClearImpulse() { positionGlide.Reset(); }
    static constexpr uint32_t kSlowEffect = 50;
    static constexpr uint32_t kStopEffect = 51;
    static constexpr uint32_t kStatus52Effect = 52;
    static constexpr uint32_t kStatus53Effect = 53;

    // The part number of a model part name: -1 without a model data
    // record, for a name it lacks, and for a number outside the
    // character's part flags.
    int64_t FindPartIndex(const char* name, size_t length) const;
    // Hides the parts the boot model table lists for the type.
    void ApplyModelInfo();

    // Placement with the pivot (the offset matrix's translation): the
    // world position is the pivot carried by the model matrix.
    // SetModelMatrix with alsoWorld writes both; SetWorldMatrix moves the
    // model matrix to translation(-pivot) x world.
    static void SetModelMatrix(CharacterObject* character, const Math::Matrix44& matrix, bool alsoWorld);
    static void SetWorldMatrix(CharacterObject* character, const Math::Matrix44& world);
    // The model root in the world: the pivot carried by the model matrix
    // (w 1), where SetModelMatrix with alsoWorld puts the world position.
    static Math::Vector4 GetModelRootPosition(const CharacterObject* character);
    // Faces the horizontal part of `direction` at `position` through
    // SetWorldMatrix; false, the character unchanged, when that part is
    // shorter than minLength or the position is at the no-ground height.
    static bool PlaceFacing(CharacterObject* character, const Math::Vector4& direction,
                            const Math::Vector4& position, float minLength);
    // The world translation moved to `position`; nothing at the no-ground
    // height.
    static void SetPosition(CharacterObject* character, const Math::Vector4& position);
    // The world point `distance` ahead of the character turned by `angle`
    // (radians) about its vertical axis: local (d sin a, 0, d cos a, 1).
    static Math::Vector4 TransformLocalPoint(const CharacterObject* character, float angle, float distance);
    // Radians from +Z to the horizontal forward axis, negative towards -X.
    static float GetYaw(const CharacterObject* character);
    // The translation of the model's joint matrix; the character's
    // position when the model lacks the joint.
    static Math::Vector4 GetJointPosition(const CharacterObject* character, int32_t joint);
    // Within `height` vertically of the character and `radius`
    // horizontally of its joint 2; false for a null character or a radius
    // or height not above 0.
    static bool IsWithinCylinder(const CharacterObject* character, const Math::Vector4& point, float radius,
                                 float height);
    // The 3D distance between the joint-2 positions (GetJointPosition).
    static float DistanceTo(const CharacterObject* a, const CharacterObject* b);
    // What the move state's surface record below says of water: 2 on a
    // surface with attribute 0x80, else 1 with 0x4000000, else 0 (also
    // while the record is not valid).
    static int32_t GetWaterState(const CharacterObject* character);
    // The world matrix with the x and z of model joint 12 (the height and w
    // of the world position stay).
    static Math::Matrix44 GetBodyMatrix(const CharacterObject* character);
    // Fade0's weight times the transparency (fade1 left out).
    static float GetFadeOpacity(const CharacterObject* character);
    static void RequestJointSwayReset(CharacterObject* character);
    // Wall-hit state := 0 and the wall-hit flag (0x800000) := on.
    static void SetWallHitEnabled(CharacterObject* character, bool on);
    // Takes the holder's probe (and arena) in place of the character's,
    // releasing that one, and empties the holder; the wall-hit state
    // becomes 0 and the wall-hit flag is cleared, so that no request for
    // another probe follows.
    static void InstallWallHitHandler(CharacterObject* character, WallHitHandlerSlot* holder);

    // Counted towards the player in the behaviour pass: its target is the
    // player (TargetKind 0 or absent) and its motion has attribute 0 but
    // not 16.
    static bool IsCountedTowardsPlayer(const CharacterObject* character);

    // Whether the current motion's record carries attribute `bit` (word
    // bit / 32, bit bit % 32 of its attribute words); false without them.
    static bool HasMotionAttribute(const CharacterObject* character, int32_t bit);
    static bool HasMotionAttributeOf(const Animation::MotionRecord& record, int32_t bit);

    // Sneak mode against the guest character (0 wander, 1 watch, 2
    // combat, 3 stunned, 4 stand): each mode is entered by requesting its
    // act. SetSneakMode does nothing for the current mode; UpdateSneakMode
    // runs once per step with dt > 0 and drains the guest's first HUD gauge
    // while she is seen. SetFlagBit5 puts a wandering or watching enemy into
    // combat.
    static void SetSneakMode(CharacterObject* character, int32_t mode);
    // The event scripts' name for the sneak mode: the act mode.
    static void SetActMode(CharacterObject* character, int32_t mode) { SetSneakMode(character, mode); }
    // The think time (the wander timer): 0 for true, -1 (never think) for false.
    static void SetThinkTime(CharacterObject* character, bool on) { character->wanderTimer = on ? 0.0f : -1.0f; }
    static void UpdateSneakMode(CharacterObject* character, float dt);
    static void EnableSneakWander(CharacterObject* character, bool on);
    static void SetFlagBit5(CharacterObject* character, bool on);
    // The custom light-preset name (overridePresetName) := `text` (null
    // clears it); the per-frame update uses it when no higher-priority
    // preset applies.
    static void SetLightPresetName(CharacterObject* character, const char* text);

    // The light preset the character's state asks for (never null).
    static const char* ChooseLightPreset(const CharacterObject& character);

    // The collision body: a sphere of this radius about the origin.
    static constexpr float kCollisionBodyRadius = 0.5f;
    // Its category: a character's sphere, which the Finder's sight and the
    // camera's probes look through.
    static constexpr uint64_t kCollisionBodyKind = 4;

    // Model and transforms (the translation is row 3).
    Math::Matrix44 modelMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Math::Matrix44 previousModelMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Math::Vector4 lookDirection{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Matrix44 offsetMatrix{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    Math::Vector4 boundsMax{0.0f, 0.0f, 0.0f, 0.0f};
    Math::Vector4 boundsMin{0.0f, 0.0f, 0.0f, 0.0f};
    const void* modelData = nullptr;  // a CharacterModelData
    const void* motionTable = nullptr;
    const void* subModelData1 = nullptr;
    const void* subModelData2 = nullptr;
    qmgl::IMemoryAllocator* modelAllocator = nullptr;
    void* model = nullptr;
    const void* modelOps = nullptr;  // the model kind's Graphics::ModelOperationTable
    std::vector<AttachedModel> attachedModels;
    std::vector<uint8_t> partVisible;
    // The wet-costume step's part numbers and cloth blends (character_wet_look.h).
    WetCostumeCache wetCostume;
    qmgl::CJointBuffer jointBuffer;
    JointSway jointSway;
    LookAtControl lookAt;
    ParamRequest faceState;
    HeadLook headLook;
    FinderAimControl poseStepState;
    // Motion and animation, built in this order.
    CharacterMotionObject motion;
    CharacterAnimationObject animation;
    BlendMotionObject blend0{0};
    Animation::AnimationObject animation1;
    BlendMotionObject blend1{1};
    Animation::AnimationObject animation2;
    BlendMotionObject blend2{1};
    Animation::AnimationObject animation3;
    BlendMotionObject blend3{3};
    BlendMotionObject blend4{4};
    Animation::ShapeMotionObject shapeMotion;
    // The model the shape motion was posted for in this step: the posted
    // job reads it on a scheduler worker until the step's wait.
    Graphics::ModelReference shapeMotionTarget;
    // The optional IK rig and its arena; none until a provider builds one.
    Animation::IkRig* ikRig = nullptr;
    qmgl::IMemoryAllocator* ikRigAllocator = nullptr;
    MoveState moveState;
    // The behaviour host and its arena (InstallBehavior).
    ActBehaviorBase* behavior = nullptr;
    qmgl::IMemoryAllocator* behaviorAllocator = nullptr;
    Act::Blackboard blackboard;
    PositionGlide positionGlide;
    // The collision body: a counted reference, user data the character.
    qmgl::CCollisionObject* collisionBody = nullptr;
    // The wall-hit probe and its arena, filled and emptied only by queued
    // commands (WallHitHandlerSlot).
    WallHitHandlerSlot wallHitHandler;
    // Seconds since the probe was asked for or last installed.
    float wallHitState = 0.0f;
    // The light the character carries, and the light and wind areas it
    // stands in.
    Game::Light::LocalLightHandle localLight;
    Game::LightArea::LightAreaState lightAreaState;
    // The light-area blend: counted areas, released with the character.
    Game::LightArea::LightAreaBlend lightAreaBlend;
    Game::WindArea::WindAreaState windAreaState;
    // The wind-area blend: counted areas, released with the character.
    Game::WindArea::WindAreaBlend windAreaBlend;
    // The owned work object (freed through its arena) and its typed reference.
    CharacterWork* work = nullptr;
    qmgl::IMemoryAllocator* workAllocator = nullptr;
    TypedWorkReference workRef;
    int64_t modelVariant = 0;

    uint32_t flags = kCharacterFlagsAtStart;
    int32_t hitPoints = kDefaultHitPoints;
    int32_t maxHitPoints = kDefaultHitPoints;
    // The life a defeat by touch took away.
    int32_t previousHitPoints = kDefaultHitPoints;
    int32_t spirit = kDefaultSpirit;
    int32_t maxSpirit = kDefaultSpirit;
    int32_t lastDamage = 0;
    // Damage an attack left for the character's own update to take.
    int32_t pendingDamage = 0;
    int32_t damageReduction = 0;
    // Life a held grapple drains: `grappleDrainStep` each time the current
    // motion crosses a multiple of `grappleDrainInterval` seconds (negative:
    // no drain; a negative step drains nothing).
    float grappleDrainInterval = -1.0f;
    int32_t grappleDrainStep = 0;
    // The value the ghost battle takes in place of its own choice (-1 none).
    int32_t battleOverride = -1;
    // Seconds of the fade-in a script left for the character's own fades.
    float fadeTime = 0.0f;
    // How far the ground the character runs on changes its run, 0 to 1 (the
    // player's run mover blends its ground factors by it); no step sets it
    // yet.
    float groundBlend = 0.0f;
    float slowTimer = 0.0f;
    float stopTimer = 0.0f;
    float slowFactor = 1.0f;
    float stopOverride = 0.0f;
    int32_t lensStatus = 0;
    int32_t sneakMode = kSneakModeCombat;
    float watchTimer = 0.0f;
    int32_t sneakAct = kSneakActCombat;
    float combatTime = 0.0f;
    float wanderTimer = -1.0f;
    int32_t fragmentType = -1;
    int32_t actStamp = static_cast<int32_t>(0x80000000u);
    float transparency = 1.0f;
    float vanishCountdown = 0.0f;
    // Set on a figure: photo mode's copies, and the characters photo mode
    // takes over while it runs. Its opacity then replaces the computed one
    // in the drawing and in the lights the character carries.
    uint8_t figureFlag = 0;
    uint8_t specialStateFlag = 0;
    // The figure update's freeze bytes (time 0 for a figure); the torch and
    // warp effects hide with a hidden character that has this byte or the
    // figure flag.
    uint8_t figureFreeze = 0;
    uint8_t figureSpare = 1;
    uint8_t figureFreezeAll = 0;
    float figureOpacity = 1.0f;
    // Photo mode: set on the scene's other characters while it runs; set
    // while the live player or companion stands in for a posed slot; the
    // last visibility photo mode gave the character's effects.
    uint8_t photoSceneFlag = 0;
    uint8_t photoSubstituteFlag = 0;
    uint8_t photoEffectState = 1;
    // Set: the cloth is held where it is (RestartCloth).
    uint8_t clothHold = 0;
    // The log has said that its cloth steps, and that it steps against her
    // own body's collision shapes (model_time_step.h), and that her drawn
    // model hands its cloth-bound parts their nodes (character_draw.cpp).
    bool clothStepReported = false;
    bool clothCollisionReported = false;
    bool clothDrawReported = false;
    System::FadeTimer fade0{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
    System::FadeTimer fade1{System::FadeTimer::kNoFadeOut, System::FadeTimer::kNoFadeOut, 0.0f, 0.0f};
    // The character's Finder target entries, built with its type.
    Game::Battle::TargetSet targetSet;
    void* routeWaypoint = nullptr;
    void* routeState = nullptr;
    // The route node whose area the character stands in (the story graph's):
    // the character's zone record. Its room is the zone id, its position
    // the zone's, its attribute the zone's flags; null outside every zone.
    Game::RouteSearch::RouteNode* currentRoom = nullptr;
    float status3Timer = 0.0f;
    float status4Value = 0.0f;
    int32_t moveParamMode = 0;
    int32_t pendingPostEffect = 0;
    float moveParamValue = 0.0f;
    // The photo event the character is the subject of (-1 none), with
    // kCharacterFlagPhotoEventSubject: the ghost target entry the event
    // scripts set (directly, or from an act that carries an event) and the
    // zone ghost's act gives; a photo that locks on to the character starts
    // the event and clears it.
    int32_t photoEventId = -1;
    // Set: the ghost manager's dismissal leaves the character alone.
    uint8_t dismissalGuard = 0;
    // The animation switch byte the event scripts set.
    uint8_t animationSwitch = 0;
    // The stage's placement record (null: the character was not placed).
    const CharacterPlacementRecord* placement = nullptr;
    // Set while something outside drives the character (an event scene);
    // its work then runs only its reduced update.
    bool externalControl = false;
    std::string presetName;
    std::string overridePresetName;
    std::string wantedPresetName;
    CharacterEffectList effects;
    // Set for a character whose effects come from its type's alternative
    // package (type 29 then uses data slot 140).
    bool alternativeData = false;

private:
    friend class CharacterManager;
    friend class CharacterIteration;

    void CreateCollisionBody();

    friend struct CharacterHandle;

    int32_t m_resourceInstance;
    Math::Matrix44 m_world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    ActLink m_link;
    CharacterHandle* m_handles = nullptr;
};

// A walk over every character, begun by BeginIteration.
class CharacterIteration {
public:
    // The next character, null at the end (which ends the walk).
    CharacterObject* Next();
    // Ends the walk early; Next does this at the end.
    void End();

private:
    friend class CharacterManager;

    CharacterObject** m_bucket = nullptr;
    CharacterObject** m_bucketEnd = nullptr;
    CharacterObject* m_current = nullptr;
    int32_t* m_iterations = nullptr;
};

// Bucket statistics: how evenly the keys spread.
struct CharacterBucketStatistics {
    int32_t bucketCount = 0;
    int32_t usedBuckets = 0;
    int32_t longestBucket = 0;
    float mean = 0.0f;
    float deviation = 0.0f;
};

class CharacterManager {
public:
    static constexpr int32_t kBucketCount = 16;

    // Builds the global manager over the character arena (replacing one).
    static void Initialize();
    // Destroys every character and the manager.
    static void Shutdown();
    // The global manager, null before Initialize and after Shutdown.
    static CharacterManager* GetInstance();
    // Null for id 0xFFFF, a key in use, no manager or no memory.
    static CharacterObject* CreateCharacter(int32_t type, uint16_t id, int32_t resourceInstance);
    // The same, marking the character as a figure (the photo mode's poses).
    static CharacterObject* CreateCharacterEx(int32_t type, uint16_t id, int32_t resourceInstance, bool figureFlag);
    // Unlinks and destroys a character; null or unknown: nothing.
    static void ReleaseCharacter(CharacterObject* character);
    // Releases the handle's character; an empty handle: nothing.
    static void ReleaseByHandle(const CharacterHandle* handle);
    static void ReleaseAll();
    // All zero without a manager.
    static CharacterBucketStatistics GetStatistics();
    static CharacterObject* Find(int32_t type, uint16_t id);
    // The character whose whole key, category included, is `key`.
    static CharacterObject* FindByKey(const CharacterKey& key);
    // Characters of the type, not counting ids 9990-9995 and vanished ones
    // (flag 0x200), nor, with onlyWithLife, those without hit points.
    static int32_t CountOfType(int32_t type, bool onlyWithLife);
    // CountOfType for two types in one walk.
    static void CountOfTypes(int32_t typeA, int32_t typeB, bool onlyWithLife, int32_t* countA, int32_t* countB);
    // CountOfType(type, onlyWithLife) != 0, stopping at the first one.
    static bool AnyOfType(int32_t type, bool onlyWithLife);
    // Whether the type's character load set of that instance exists and is
    // loaded (ready).
    static bool IsCharacterSetLoaded(int32_t type, int32_t resourceInstance);
    // The first id in [first, end) that no character of the type has; end
    // when all are taken (also when first >= end). Ids compare unsigned.
    static uint16_t FindFreeId(int32_t type, uint16_t first, uint16_t end);
    // A walk over every character; with no manager it is empty.
    static CharacterIteration BeginIteration();
    static int64_t GetCount();

    // The behaviour pass of one step, over a walk the caller began (and
    // that it ends): every character with a behaviour and none of the flags
    // 0x2, 0x4, 0x8 and 0x200 senses, then all decide and move nearest to
    // their target first, each with its stop- and slow-scaled step.
    static void UpdateBehaviors(CharacterIteration& walk, float dt);
    // a's TargetDistance below b's (absent: -1).
    static bool CompareTargetDistance(const CharacterObject* a, const CharacterObject* b);

    // The bucket of a key: (type + (9*id XOR 9*id >> 11)) & 15.
    static int32_t BucketOf(int32_t type, uint16_t id);

private:
    void RemoveAll();
    // Raises the release event and destroys an unlinked character.
    void DestroyCharacter(CharacterObject* character);

    qmgl::IMemoryAllocator* m_allocator = nullptr;
    CharacterObject* m_buckets[kBucketCount] = {};
    int64_t m_count = 0;
    int32_t m_iterations = 0;
};

// Whether test(character) holds for any character; the walk ends at the
// first for which it does.
template <class Test>
bool AnyCharacterWhere(Test test)
{
    CharacterIteration walk = CharacterManager::BeginIteration();
    for (CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (test(*c)) {
            walk.End();
            return true;
        }
    }
    return false;
}

// Releases every character for which test(character) holds; returns how
// many. Each one is found by a walk that ends before it is released.
template <class Test>
int32_t ReleaseCharactersIf(Test test)
{
    int32_t released = 0;
    for (;;) {
        CharacterIteration walk = CharacterManager::BeginIteration();
        CharacterObject* found = nullptr;
        for (CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
            if (test(*c)) {
                found = c;
                break;
            }
        }
        walk.End();
        if (found == nullptr)
            return released;
        CharacterManager::ReleaseCharacter(found);
        ++released;
    }
}

// Shutdown's name in the application's teardown order.
void ReleaseCharacterManager();

}  // namespace Character
