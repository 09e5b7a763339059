#include "game/finder/shot/finder_photograph.h"

#include <chrono>

#include "character/character_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/photograph/photograph_manager.h"
#include "game/route_search/route_node.h"
#include "graphics/frame/render_frame.h"
#include "system/milestone_report.h"

namespace Game::Player {
namespace {

// The subject type of a photo without a subject.
constexpr int32_t kNoSubjectType = 80;

struct ZonePlace {
    int32_t zone;
    int32_t place;
};
constexpr ZonePlace kZonePlaces[] = {{19, 1900000}, {24, 2400000}, {26, 2600000}, {27, 2700000}};

uint64_t SystemCaptureTime()
{
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(since).count());
}

CaptureClock g_clock = nullptr;

}  // namespace

void SetCaptureClock(CaptureClock clock)
{
    g_clock = clock;
}

uint64_t GetCaptureTime()
{
    return g_clock != nullptr ? g_clock() : SystemCaptureTime();
}

void SetShotPlace(ShotPhotoFacts* facts, const Character::CharacterObject* character)
{
    if (const ZoneManager* zones = ZoneManager::GetInstance())
        facts->zone = zones->GetCurrentZone();
    facts->roomId = character != nullptr && character->currentRoom != nullptr ? character->currentRoom->room : -1;
}

int32_t PhotoPlaceId(int32_t zone, int32_t roomId)
{
    for (const ZonePlace& entry : kZonePlaces)
        if (entry.zone == zone)
            return entry.place;
    return roomId >= 0 ? roomId : -1;
}

Game::Photograph::PhotoInfo MakeShotPhotoInfo(const ShotPhotoFacts& facts)
{
    Game::Photograph::PhotoInfo info;
    info.albumNumber = 0;
    info.captureTime = GetCaptureTime();
    info.score = static_cast<int32_t>(facts.score);
    info.damage = static_cast<int32_t>(facts.damageSum);
    info.targetCount = facts.lockCount;
    info.photoKind = facts.photoKind;
    info.film = facts.film;
    info.lens = facts.lensKind;
    info.characterKind = facts.playerKind;
    info.photoEventId = facts.subjectId;
    info.subjectType = facts.subjectId == -1 && facts.subjectType >= 0 ? facts.subjectType : kNoSubjectType;
    info.mission = facts.chapter;
    info.placeId = PhotoPlaceId(facts.zone, facts.roomId);
    info.locked = 0;
    info.rollAngle = facts.rollAngle;
    info.seriesKind = facts.burstVariant;
    info.seriesNumber = facts.burstShotIndex;
    return info;
}

bool QueueShotPhotograph(Graphics::RenderFrame* frame, bool shutter, bool burstShot, const ShotPhotoFacts& facts)
{
    if ((!shutter && !burstShot) || frame == nullptr)
        return false;
    frame->SetReady(false);
    return AddShotPhotograph(frame, facts);
}

bool AddShotPhotograph(Graphics::RenderFrame* frame, const ShotPhotoFacts& facts)
{
    const Game::Photograph::PhotoInfo info = MakeShotPhotoInfo(facts);
    if (!Game::Photograph::AddPhotographCallback(frame, info))
        return false;
    System::ReportMilestone("photo record: queued for mission %d, kind %d", info.mission, info.photoKind);
    return true;
}

}  // namespace Game::Player
