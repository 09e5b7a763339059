// Character::ActServiceHooks: optional observers of the act services a
// behaviour tree drives, for test harnesses that watch what a tree asked
// of its character and answer the services whose real answer depends on
// content the tests do not have. The game installs none: every call site
// then runs as if the hooks did not exist.
//
// The after-hooks see a call once the service has run, with its result;
// the answering hooks run before the service and, when they answer true,
// their answer is the service's and the service itself does not run.
//
// Thread rules: update thread only (the act services run in the behaviour
// pass); install and remove while no behaviour pass runs.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {

class CharacterObject;

class ActServiceHooks {
public:
    virtual ~ActServiceHooks() = default;

    virtual void AfterSetMoveParam(const CharacterObject* /*character*/, int32_t /*mode*/, float /*value*/) {}
    virtual void AfterPlaySeAtJoint(const CharacterObject* /*character*/, int32_t /*seId*/, int32_t /*joint*/,
                                    bool /*played*/)
    {
    }
    virtual void AfterSetTargetRow(const CharacterObject* /*character*/, int32_t /*row*/, bool /*switched*/) {}
    virtual void AfterPlaceFacing(const CharacterObject* /*character*/, const Math::Vector4& /*direction*/,
                                  const Math::Vector4& /*position*/, float /*minLength*/, bool /*placed*/)
    {
    }
    virtual void AfterSetPosition(const CharacterObject* /*character*/, const Math::Vector4& /*position*/) {}
    // `index` is the part's, -1 for a part the model lacks.
    virtual void AfterSetPartVisible(const CharacterObject* /*character*/, const char* /*name*/, bool /*visible*/,
                                     int32_t /*index*/)
    {
    }
    // `owner` is the behaviour's owner character (null without a record).
    virtual void AfterLaunchProjectileAtPlayer(const CharacterObject* /*owner*/, int32_t /*type*/,
                                               const Math::Vector4& /*placement*/, int32_t /*targetJoint*/,
                                               int32_t /*argument*/)
    {
    }

    // Answering hooks: true with *point / *count set answers the call.
    virtual bool FindGroundPointInPlayerSight(const CharacterObject* /*character*/, float /*angle*/,
                                              float /*distance*/, bool /*aroundPlayerToo*/, Math::Vector4* /*point*/)
    {
        return false;
    }
    virtual bool CountOwnFragments(const CharacterObject* /*owner*/, int32_t /*kind*/, int32_t* /*count*/)
    {
        return false;
    }
    // Whether a character type's load set is ready: true with *loaded set
    // answers CharacterManager::IsCharacterSetLoaded.
    virtual bool IsCharacterSetLoaded(int32_t /*type*/, int32_t /*resourceInstance*/, bool* /*loaded*/)
    {
        return false;
    }
    // True with *locked set answers whether the Finder has locked the part.
    virtual bool IsTargetPartLocked(const CharacterObject* /*character*/, int32_t /*id*/, bool* /*locked*/)
    {
        return false;
    }
    // True with *character set (null: none made) carries out a spawn of the
    // act command queue in place of the put scene; the queue then gives the
    // new character its mode and fade as usual.
    virtual bool PutCharacter(int32_t /*type*/, const Math::Vector4& /*position*/, float /*yaw*/,
                              int32_t /*resourceInstance*/, CharacterObject** /*character*/)
    {
        return false;
    }
};

// Installs the hooks (null: none, as in the game); not owned.
void SetActServiceHooks(ActServiceHooks* hooks);
ActServiceHooks* GetActServiceHooks();

}  // namespace Character
