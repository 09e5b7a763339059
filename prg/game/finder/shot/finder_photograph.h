// The photograph of a Finder shot: the facts of the shot turned into the
// photo record, and its queueing on the frame record being built.
//
// Thread rules: update thread only (the capture clock hook is set by tests
// before the update runs).
#pragma once
#include <cstdint>

#include "game/photograph/photo_info.h"

namespace Character {
class CharacterObject;
}
namespace Graphics {
class RenderFrame;
}

namespace Game::Player {

// The facts of one shot as the Finder state holds them.
struct ShotPhotoFacts {
    float score = 0.0f;
    float damageSum = 0.0f;
    int32_t lockCount = 0;
    int32_t photoKind = 0;
    int32_t film = 0;
    int32_t lensKind = -1;
    int32_t playerKind = 0;
    int32_t subjectId = -1;
    int32_t subjectType = -1;  // the subject's character type, -1 without a subject
    int32_t chapter = 0;
    int32_t zone = -1;          // the zone manager's current zone
    int32_t roomId = -1;        // the player character's current route node's room, -1 without one
    float rollAngle = 0.0f;
    int32_t burstVariant = -1;
    int32_t burstShotIndex = 0;
};

// The place of a shot: the zone manager's current zone and the room of the
// character's current route node (-1 without one; null: no character).
void SetShotPlace(ShotPhotoFacts* facts, const Character::CharacterObject* character);

// Microseconds since 1970-01-01 00:00 UTC; null restores the system clock.
using CaptureClock = uint64_t (*)();
void SetCaptureClock(CaptureClock clock);
uint64_t GetCaptureTime();

// The fixed place ids of zones 19, 24, 26 and 27, else the room, else -1.
int32_t PhotoPlaceId(int32_t zone, int32_t roomId);
// The record of the shot (album number 0, not locked, reserved bytes 0).
Game::Photograph::PhotoInfo MakeShotPhotoInfo(const ShotPhotoFacts& facts);
// Queues the shot's photograph on the frame record and reports it with the
// mission it records. False when the frame takes no more.
bool AddShotPhotograph(Graphics::RenderFrame* frame, const ShotPhotoFacts& facts);
// With a shutter or burst shot: clears the frame's ready flag (it is kept
// until drawn) and queues the photograph. False when nothing was queued.
bool QueueShotPhotograph(Graphics::RenderFrame* frame, bool shutter, bool burstShot, const ShotPhotoFacts& facts);

}  // namespace Game::Player
