// Game::PhotoMode::PhotoModeCharacterSlot: one of the six places photo mode
// poses a character in (slot 0 the player's, then five NPC slots). A slot
// shows either a copy of its character type, loaded on demand into the
// photo-mode bank and posed, or, for the player's and the companion's own
// types, the live player or companion standing at the slot's placement.
// Each frame the owner runs the slot's loading state machine
// (SlotLoadState) and fades what it shows by the camera visibility test.
//
// The loading, placement and fading operations belong to the characters
// (photo_mode_character_slot*.cpp); the pose, expression, held-item and
// wet-look operations to the poses (photo_mode_slot_poses.cpp).
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "item/equipment/costume_data.h"
#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}
namespace Item {
class ItemObject;
}
namespace qmgl {
class IMemoryAllocator;
}

namespace Game::PhotoMode {

class PhotoModeCharacters;
struct PoseEntry;
struct ExpressionEntry;

enum SlotLoadState : int32_t {
    Empty = 0,
    WaitBankSlot = 2,   // waiting for a free photo-mode bank slot
    Queued = 3,         // waiting until no other NPC slot is loading
    Evicting = 4,       // being emptied to free a bank slot; waits for idle banks
    WaitEviction = 5,   // waiting until no NPC slot is Evicting
    Evicted = 6,        // emptied; waits until no NPC slot is WaitEviction, then reloads
    WaitBanksIdle = 7,  // waiting until the three banks have nothing pending
    Loading = 8,        // load sets requested; waiting until all are present
    WaitReady = 9,      // present; waiting until the character load set is ready
    Creating = 10,      // creating the copy
    Running = 11,       // the copy exists; visibility and fading each frame
};

// The held-item types of the current pose; active 0 when it holds nothing.
struct PoseItems {
    int32_t active = 0;
    int32_t type1 = 0;
    int32_t type2 = 0;
};

// What a copy of the player or the companion takes of their wet look.
struct PhotoWetLook {
    bool saturated = false;
    bool wetLevel = false;
    float wetness = 0.0f;
    float value = 0.0f;
};

// The camera as the characters see it this frame.
struct PhotoCameraView {
    Math::Vector4 eye{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 lookAt{0.0f, 0.0f, 1.0f, 1.0f};
};

// The slot defaults of the visibility test, before a visibility row.
constexpr float kSlotDefaultHideAngle = 0.43633232f;  // 25 degrees
constexpr float kSlotDefaultConeAngle = 0.0f;
// characterId of a slot without a character load set.
constexpr int32_t kNoCharacterId = 0xffff;

class PhotoModeCharacterSlot {
public:
    // --- Loading, placement and fading (the characters' part) ---

    // Clears the type, copy, lists and rows and the live-character bytes
    // (owner, slotIndex, placement, shown, keepPlacement and
    // exclusiveGroup stay).
    void Reset();
    // Puts `type` into the slot (also restarts a load): companion test,
    // placement, extra load sets, pose and expression rows, RequestLoad.
    void SetType(int32_t type);
    // Asks for the type's load sets, or goes straight on when present.
    void RequestLoad();
    // Empties the slot: held items and the copy released, the load-set
    // use counted down; in reloadMode the placement and type stay.
    void Unload();
    // One frame of the loading state machine.
    void UpdateSlot(float step, const PhotoCameraView& view);
    // Creates the copy when the character load set is present and ready;
    // true once the slot holds one.
    bool CreateCopy();
    // Fades whatever the slot shows by the visibility flag.
    void Fade(float step, bool visible);
    // The character the slot shows: the live player or companion when it
    // uses them, else its copy (null without one).
    Character::CharacterObject* GetShownCharacter() const;
    // Puts `placement` on the shown character (and the copy).
    void ApplyPlacement();
    bool HasCopy() const { return character != nullptr; }

    // --- Poses, expressions, held items, wet look (the poses' part) ---

    // Fills `poses` and `expressions` with the table rows of `type`;
    // poseCount and expressionCount become the counts minus 1.
    void CollectPosesAndExpressions(int32_t type);
    void NextPose();
    void PreviousPose();
    void NextExpression();
    void PreviousExpression();
    // -1 without a pose; 19026 while the live character is shown.
    int32_t GetPoseName() const;
    // -1 when the index lies outside 0..expressionCount.
    int32_t GetExpressionName() const;
    bool CanChangeExpression() const;
    bool IsShown() const;
    void SetShown(bool on);
    // Props of every pose of the type and the costume's part items.
    void CreateHeldItems();
    void ApplyPose(int32_t index);
    void ApplyExpression(int32_t index);
    void ApplyWetLook(const PhotoWetLook& wet);

    // --- Data ---

    int32_t slotIndex = 0;  // 0 for the player slot; 0-4 among the NPC slots
    PhotoModeCharacters* owner = nullptr;  // null after Restore
    int32_t characterType = 0;             // 0 = empty
    Character::CharacterObject* character = nullptr;  // the slot's own copy
    int32_t motionSet = -1;
    const void* extraData = nullptr;  // extra model data of the type's load set
    std::vector<Item::ItemObject*> heldItems;
    PoseItems poseItems;
    int32_t characterId = kNoCharacterId;  // load set after the costume remap
    std::vector<int32_t> extraLoadSets;
    std::vector<int32_t> itemLoadSets;
    std::vector<int32_t> costumeLoadSets;
    std::vector<CostumePart> costumeParts;
    int32_t loadState = Empty;
    int32_t reloadMode = 0;  // 1 while emptied to make room (placement stays)
    Math::Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Matrix44 placement{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    std::vector<const PoseEntry*> poses;
    int32_t poseIndex = -1;
    int32_t poseCount = -1;
    std::vector<const ExpressionEntry*> expressions;
    int32_t expressionIndex = 0;
    int32_t expressionCount = -1;
    float hideAngle = kSlotDefaultHideAngle;
    float coneAngle = kSlotDefaultConeAngle;
    uint8_t hasVisibilityRow = 0;
    uint8_t expressionAllowed = 0;
    uint8_t shown = 0;
    uint8_t isPlayerType = 0;     // slot 0 only: may stand in the live player
    uint8_t usesPlayer = 0;       // shows the live player instead of the copy
    uint8_t isCompanionType = 0;  // the type is the companion's
    uint8_t usesCompanion = 0;    // shows the live companion instead of the copy
    uint8_t keepPlacement = 0;    // a change of character keeps the placement
    uint8_t moving = 0;           // moved or turned in the last frame
    uint8_t exclusiveGroup = 0;   // holds a type 30-34 that no other slot holds
    // The type a slot waiting in WaitEviction changes to.
    int32_t requestedType = 0;
    // The slot counts as a user of its characterId in the owner's loadSetUses.
    uint8_t countsLoadSetUse = 0;
};

// Creates a prop or costume item of `itemType` for `character` (number
// `number` among the items of that type), equips it at `attachPoint` and,
// with a non-empty `partSuffix`, hides the body part it replaces. Null
// when nothing was made.
Item::ItemObject* CreateHeldItem(int32_t itemType, int32_t attachPoint, int32_t number,
                                 Character::CharacterObject* character, const char* partSuffix,
                                 qmgl::IMemoryAllocator* allocator);

}  // namespace Game::PhotoMode
