#include "app/hookup/game_layout_hookup.h"

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/environment/zone/zone_manager.h"
#include "game/event2d/layout_handle.h"
#include "game/filament_manager.h"
#include "game/photograph/photograph_manager.h"
#include "game/photograph/photograph_textures.h"
#include "game/player/player_aim.h"
#include "game/representation/representation_manager.h"
#include "game/route_search/route_node.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/secret_release/secret_release_manager.h"
#include "game/story/start_point.h"
#include "game/story/story_data/parameter_groups.h"
#include "game/story/story_manager.h"
#include "game/touch/touchmode_manager.h"
#include "layout/services/album_photo_services.h"
#include "layout/services/layout_story_services.h"
#include "layout/services/layout_world_services.h"

namespace Game {
namespace {

static_assert(Layout::kNoGhostParameterGroup == Story::kNoParameterGroup);
static_assert(Layout::kPhotoDetailTexture == Photograph::kDetailTexture);
static_assert(Layout::kPhotoGridTexture == Photograph::kGridTexture);

// ---- story ----

bool MissionStartForLayout(int32_t index, Layout::MissionStartFacts* out)
{
    const Story::StartPoint* point = Story::GetStartPoint(index);
    if (point == nullptr)
        return false;
    out->missionRecordIndex = point->missionRecordIndex;
    out->missionKind = point->missionKind;
    out->missionBankEntry = point->missionBankEntry;
    out->playerKind = point->playerKind;
    out->resolvedPlayerKind = Story::ResolvePlayerKind(*point);
    return true;
}

const Story::StoryManager* StoryForLayout() { return Story::StoryManager::GetInstance(); }

double PlayTimeForLayout() { return StoryForLayout() != nullptr ? StoryForLayout()->GetPlayTime() : 0.0; }
int32_t ScoreForLayout() { return StoryForLayout() != nullptr ? StoryForLayout()->GetScore() : 0; }
int32_t DifficultyForLayout() { return StoryForLayout() != nullptr ? StoryForLayout()->GetDifficulty() : 0; }
bool HasProgressRecordForLayout(int32_t mission) { return StoryForLayout() != nullptr && StoryForLayout()->HasProgressRecord(mission); }
int32_t CompletionPercentForLayout() { return StoryForLayout() != nullptr ? StoryForLayout()->GetCompletionPercent() : 0; }

bool ProgressRecordForLayout(int32_t mission, int32_t difficulty, Layout::MissionProgressFacts* out)
{
    const Story::ProgressRecord* record = StoryForLayout() != nullptr ? StoryForLayout()->GetProgressRecord(mission, difficulty) : nullptr;
    if (record == nullptr)
        return false;
    out->cleared = record->cleared != 0;
    out->bestTime = record->bestTime;
    out->bestScore = record->bestScore;
    out->resultValue = record->resultValue;
    return true;
}

uint32_t ReleasedSecretsForLayout()
{
    const SecretRelease::SecretReleaseManager* secrets = SecretRelease::SecretReleaseManager::GetInstance();
    return secrets != nullptr ? secrets->GetReleased() : 0;
}

// ---- photographs ----

Photograph::PhotographManager* PhotosForLayout() { return Photograph::PhotographManager::GetInstance(); }

uint64_t PhotoCountForLayout() { return PhotosForLayout() != nullptr ? PhotosForLayout()->GetPhotoCount() : 0; }

const System::AlbumPhotoRecord* PhotoRecordForLayout(uint64_t ring)
{
    return PhotosForLayout() != nullptr ? PhotosForLayout()->GetPhotoInfo(ring) : nullptr;
}

const System::PhotoImageBuffer* PhotoImageForLayout(uint64_t ring)
{
    return PhotosForLayout() != nullptr ? PhotosForLayout()->GetPhotoImage(ring) : nullptr;
}

// The screens hold the manager's texture handle as their own opaque one.
Layout::PhotoTextureHandle* AcquireTextureForLayout(const System::PhotoImageBuffer* image, uint8_t kind)
{
    Photograph::TextureContext* context = PhotosForLayout() != nullptr ? PhotosForLayout()->AcquirePhotoTexture(image, kind) : nullptr;
    return reinterpret_cast<Layout::PhotoTextureHandle*>(context);
}

qmgl::CTexture* TextureOfForLayout(const Layout::PhotoTextureHandle* handle)
{
    return reinterpret_cast<const Photograph::TextureContext*>(handle)->GetTexture();
}

void ReleaseTextureForLayout(Layout::PhotoTextureHandle* handle)
{
    reinterpret_cast<Photograph::TextureContext*>(handle)->Release();
}

// ---- the world ----

bool CurrentZoneForLayout(int32_t* zone)
{
    const ZoneManager* zones = ZoneManager::GetInstance();
    if (zones == nullptr)
        return false;
    *zone = zones->GetCurrentZone();
    return true;
}

int32_t RoomOfForLayout(const Character::CharacterObject* character)
{
    return character->currentRoom != nullptr ? character->currentRoom->room : -1;
}

bool DyingShownForLayout()
{
    const Representation::RepresentationManager* representations =
        Representation::RepresentationManager::GetInstance();
    return representations != nullptr && representations->IsDyingActive();
}

bool BuddyPortraitForLayout(int32_t* portrait)
{
    const Buddy::BuddyWork* buddy = Buddy::GetBuddyWork();
    if (buddy == nullptr)
        return false;
    *portrait = buddy->portraitIndex;
    return true;
}

bool TouchButtonHeldForLayout()
{
    const Touchmode::TouchmodeManager* touch = Touchmode::TouchmodeManager::GetInstance();
    return touch != nullptr && touch->IsTouchButtonHeld();
}

int32_t CaptionKindForLayout() { return Event2D::LayoutHandle::GetInstance()->GetUnderWordPanelKind(); }

void ShowCaptionForLayout(int32_t kind, int32_t text, int32_t value)
{
    Event2D::LayoutHandle::GetInstance()->ShowUnderWordPanel(kind, text, value);
}

void HideCaptionForLayout() { Event2D::LayoutHandle::GetInstance()->HideUnderWordPanel(); }
void ResetIngameLayoutForLayout() { Event2D::LayoutHandle::GetInstance()->ResetIngameLayout(); }

void ReleaseFilamentLayoutForLayout(const Layout::FilamentLayout* layout)
{
    if (FilamentManager* filaments = FilamentManager::FindInstance())
        filaments->ReleaseLayout(layout);
}

}  // namespace

void InstallGameLayoutServices()
{
    Layout::LayoutStoryServices story;
    story.missionStart = &MissionStartForLayout;
    story.playTime = &PlayTimeForLayout;
    story.score = &ScoreForLayout;
    story.difficulty = &DifficultyForLayout;
    story.hasProgressRecord = &HasProgressRecordForLayout;
    story.completionPercent = &CompletionPercentForLayout;
    story.progressRecord = &ProgressRecordForLayout;
    story.scriptVariable = &Story::EventScript::GetVariable;
    story.releasedSecrets = &ReleasedSecretsForLayout;
    story.ghostParameterGroup = &Story::GetParameterGroup;
    Layout::SetLayoutStoryServices(story);

    Layout::AlbumPhotoServices photos;
    photos.photoCount = &PhotoCountForLayout;
    photos.photoRecord = &PhotoRecordForLayout;
    photos.photoImage = &PhotoImageForLayout;
    photos.acquireTexture = &AcquireTextureForLayout;
    photos.textureOf = &TextureOfForLayout;
    photos.releaseTexture = &ReleaseTextureForLayout;
    Layout::SetAlbumPhotoServices(photos);

    Layout::LayoutWorldServices world;
    world.currentZone = &CurrentZoneForLayout;
    world.roomOf = &RoomOfForLayout;
    world.dyingShown = &DyingShownForLayout;
    world.buddyPortrait = &BuddyPortraitForLayout;
    world.touchButtonHeld = &TouchButtonHeldForLayout;
    world.controlTypeOption = &Player::GetControlTypeOption;
    world.captionKind = &CaptionKindForLayout;
    world.showCaption = &ShowCaptionForLayout;
    world.hideCaption = &HideCaptionForLayout;
    world.resetIngameLayout = &ResetIngameLayoutForLayout;
    world.releaseFilamentLayout = &ReleaseFilamentLayoutForLayout;
    Layout::SetLayoutWorldServices(world);

    InstallGameLayoutViews();
}

void RemoveGameLayoutServices()
{
    Layout::SetLayoutStoryServices({});
    Layout::SetAlbumPhotoServices({});
    Layout::SetLayoutWorldServices({});
    RemoveGameLayoutViews();
}

}  // namespace Game
