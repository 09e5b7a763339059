// Game::PhotoMode::PhotoModeLoader: what the posed characters ask of the
// banks and the load sets. The default works on the photo-mode bank (one
// slot per list, instance 0), the common and common-effect banks and the
// load-set manager, and makes copies from a character load set; tests
// install their own to script pending requests, free slots and presence.
//
// Thread rules: update thread only; SetPhotoModeLoader while photo mode is
// not running.
#pragma once
#include <cstdint>
#include <vector>

#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}

namespace Game::PhotoMode {

class PhotoModeLoader {
public:
    virtual ~PhotoModeLoader() = default;
    // The photo-mode bank has requests pending.
    virtual bool IsPhotoBankPending();
    // The common or the common-effect bank has requests pending.
    virtual bool AreCommonBanksPending();
    // The photo-mode bank has a free slot for one list.
    virtual bool HasFreeSlot();
    // Requests `list` in a free photo-mode bank slot; false when refused.
    virtual bool RequestList(const std::vector<int32_t>& list);
    virtual void ReleaseList(const std::vector<int32_t>& list);
    // The load set exists (loading or loaded).
    virtual bool IsPresent(int32_t loadSet);
    virtual bool IsReady(int32_t loadSet);
    // The load set is still on its way out.
    virtual bool IsReleasing(int32_t loadSet);
    // The character load set of `type` after the costume remap; -1 none.
    virtual int32_t GetCharacterLoadSet(int32_t type);
    // The load set of an item type; -1 none.
    virtual int32_t GetItemLoadSet(int32_t itemType);
    // A posed copy of `type` from load set `characterId` (present and
    // ready), standing at `placement`; null when none can be made.
    virtual Character::CharacterObject* CreateCopy(int32_t type, int32_t characterId,
                                                   const Math::Matrix44& placement);
    // Releases a copy made by CreateCopy with its items.
    virtual void ReleaseCopy(Character::CharacterObject* copy);
};

// Never null.
PhotoModeLoader& GetPhotoModeLoader();
// Null restores the default.
void SetPhotoModeLoader(PhotoModeLoader* loader);

}  // namespace Game::PhotoMode
