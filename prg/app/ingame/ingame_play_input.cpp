// The play step's input checks, in their order, and the entry into photo
// mode. The first check that fires ends the call; the story's map views and
// the game-over check let it go on, so a later one of them wins.
#include <cstdio>

#include "app/ingame/ingame_menu_flow.h"
#include "app/ingame/ingame_menu_sounds.h"
#include "app/ingame/ingame_play.h"
#include "app/ingame/ingame_play_managers.h"
#include "app/scene/scene_flow.h"
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "game/representation/representation_manager.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/story_manager.h"
#include "graphics/postfx/post_effect_manager.h"
#include "item/inventory/item_state.h"
#include "layout/common/layout_common_fade.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "layout/photo/photo_mode_setting_layout.h"
#include "character/option/option_manager.h"
#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"
#include "system/milestone_report.h"

namespace Game::IngamePlay {
namespace {

using Impl = IngameScene::IngameSceneImpl;

// The refusal messages show without a speaker.
constexpr int32_t kNoSpeaker = 0;
// While this event runs with the script input locked (and the direction
// input free), the map opens whatever else the locks say.
constexpr int32_t kMapScriptEvent = 2081;
// The revive's post effect: the damage effect's set 6 at priority 6.
constexpr int32_t kReviveEffectCategory = Graphics::PostEffect::kCategoryDamageEffect;
constexpr int32_t kReviveEffectId = 0;
constexpr int32_t kReviveEffectPriority = 6;
constexpr float kReviveEffectValue = 0.0f;
// Fade to black before photo mode: 10 frames at priority 12.
constexpr int32_t kPhotoModeFadeFrames = 10;
constexpr int32_t kPhotoModeFadePriority = 12;
constexpr size_t kMessagePathCapacity = 128;

bool Pressed(const InputFrame& input, int32_t action)
{
    return System::Input::IsActionInMask(input.pad, action, System::Input::kQueryTriggered);
}

bool Held(const InputFrame& input, int32_t action)
{
    return System::Input::IsActionInMask(input.pad, action, System::Input::kQueryHeld);
}

// The player can open a menu: the Finder is down and the player lives.
bool PlayerCanOpenMenus()
{
    const Player::PlayerObject* player = Player::GetPlayerObject();
    const Character::CharacterObject* character = Player::GetPlayerCharacter();
    return player != nullptr && !player->IsFinderRaised() && character != nullptr && character->hitPoints > 0;
}

// During that event's locked stretch only the layout lock can refuse the map.
bool MapPressed(const InputFrame& input)
{
    const Story::EventScript::EventScriptControl* control =
        System::SingletonPtr<Story::EventScript::EventScriptControl>::Holder().Peek();
    const bool scripted = control != nullptr && control->IsEventActive(kMapScriptEvent) &&
                          !System::Input::IsDirectionInputLocked() && System::Input::IsScriptInputLocked();
    if (!scripted)
        return Pressed(input, kActionMap);
    if (input.pad == nullptr || input.pad->pad == nullptr || !System::Input::IsActionAllowedByLayoutLock(kActionMap))
        return false;
    return System::Input::IsButtonInMask(input.pad->pad->GetTriggeredMask(),
                                         System::Input::GetActionButton(input.pad, kActionMap));
}

void HideTextWindow()
{
    if (Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow())
        window->visibleFlag = false;
}


// Each check answers whether it ends the call.
bool CheckPhotoMode(Impl& scene, InputFrame& input)
{
    input.combo = Held(input, kActionFinder) && Pressed(input, kActionPhotoMode);
    if (!input.combo)
        return false;
    const char* decidedBy = nullptr;
    const int32_t answer = scene.CheckPhotoModeAvailable(&decidedBy);
    if (answer == kPhotoModeAllowed) {
        scene.EnterPhotoMode();
        return true;
    }
    // A silent refusal looks to a script like a combination never pressed.
    System::ReportMilestone("photo mode: refused by the %s check%s", decidedBy != nullptr ? decidedBy : "unknown",
                            answer == kPhotoModeRefusedSilently ? " (silently)" : "");
    if (answer == kPhotoModeRefusedByScene || answer == kPhotoModeRefusedByPosition) {
        Layout::LayoutIngameWindow* window = Layout::GetIngameTextWindow();
        if (window != nullptr && !window->IsMessageOpen()) {
            window->SetSpeakerName(kNoSpeaker);
            window->ShowMessage(answer == kPhotoModeRefusedByScene ? kRefusalMessageScene : kRefusalMessagePosition,
                                false);
        }
        scene.m_refusalShown = true;
    }
    return false;
}

bool CheckInventory(Impl& scene, InputFrame& input)
{
    if (!PlayerCanOpenMenus() || !Pressed(input, kActionInventory) || input.combo)
        return false;
    scene.m_inventoryTop.PrepareOpen();
    IngameMenu::RaiseMenuPause();
    scene.m_step = &Impl::StepOpenInventory;
    scene.CloseRefusalMessage();
    HideTextWindow();
    PlayMenuPressSound();
    return true;
}

bool CheckPause(Impl& scene, InputFrame& input)
{
    if (!input.pauseRequested)
        return false;
    scene.m_step = &Impl::StepOpenPauseMenu;
    scene.CloseRefusalMessage();
    HideTextWindow();
    PlayMenuPressSound();
    return true;
}

bool CheckMap(Impl& scene, InputFrame& input)
{
    if (!PlayerCanOpenMenus() || !MapPressed(input))
        return false;
    if (Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
        layouts->pauseFromFieldFlag = true;
    IngameMenu::RaiseMenuPause();
    scene.m_step = &Impl::StepOpenMap;
    scene.CloseRefusalMessage();
    HideTextWindow();
    PlayMenuPressSound();
    return true;
}

bool CheckStoryMap(Impl& scene, InputFrame&)
{
    if (Story::StoryManager::GetInstance()->GetScriptMarkA()) {
        IngameMenu::RaiseMenuPause();
        scene.m_step = &Impl::StepOpenStoryMap;
        scene.CloseRefusalMessage();
    }
    return false;
}

bool CheckStoryMapAll(Impl& scene, InputFrame&)
{
    if (Story::StoryManager::GetInstance()->GetScriptMarkB()) {
        IngameMenu::RaiseMenuPause();
        scene.m_step = &Impl::StepOpenStoryMapAll;
        scene.CloseRefusalMessage();
    }
    return false;
}

// The story's game-over mark wins; else a player without life revives when
// the baggage holds a revive item.
bool CheckGameOver(Impl& scene, InputFrame&)
{
    const Character::CharacterObject* player = Player::GetPlayerCharacter();
    if (Story::StoryManager::GetInstance()->GetScriptMarkC()) {
        scene.m_step = &Impl::StepBeginGameOver;
    } else if (player != nullptr && player->hitPoints <= 0) {
        if (Baggage::BaggageManager::GetInstance()->UseReviveItem()) {
            Graphics::PostEffect::Request(kReviveEffectCategory, kReviveEffectId, kReviveEffectPriority,
                                          kReviveEffectValue);
            IngameMenu::RaiseMenuPause();
            scene.m_step = &Impl::StepRevive;
        } else {
            scene.m_step = &Impl::StepBeginGameOver;
        }
    } else {
        return false;
    }
    scene.CloseRefusalMessage();
    return false;
}

bool UpdateRepresentations(Impl&, InputFrame& input)
{
    Representation::RepresentationManager::GetInstance()->UpdateAll(input.d);
    return true;
}

struct InputCheck {
    const char* name;
    bool (*run)(Impl& scene, InputFrame& input);
};

constexpr InputCheck kInputChecks[] = {
    {"photo-mode check", CheckPhotoMode},   {"inventory check", CheckInventory},
    {"pause check", CheckPause},            {"map check", CheckMap},
    {"story map check", CheckStoryMap},     {"story map-all check", CheckStoryMapAll},
    {"game-over check", CheckGameOver},     {"representations", UpdateRepresentations},
};

}  // namespace

void RunInputChecks(Impl& scene, InputFrame& input)
{
    for (const InputCheck& check : kInputChecks) {
        ObservePlayStep(check.name);
        if (check.run(scene, input))
            return;
    }
}

void MakePhotoModeMessagePath(int32_t textLanguage, char* out, size_t capacity)
{
    // Language 5 reads the "ASsc" folder, where its texts are, not "AS".
    std::snprintf(out, capacity, "RES:/text/%s/photo_mode.fmsg", Message::GetMessageLanguageFolder(textLanguage));
}

}  // namespace Game::IngamePlay

namespace Game {

void IngameScene::IngameSceneImpl::EnterPhotoMode()
{
    m_step = &IngameSceneImpl::StepEnterPhotoMode;
    CloseRefusalMessage();
    if (Layout::LayoutCommonFade* fade = Layout::GetCommonFade())
        fade->StartFadeOutBlack(IngamePlay::kPhotoModeFadeFrames, IngamePlay::kPhotoModeFadePriority);
    SetTextWindowsVisible(false);
    Message::MsgManager* messages = Message::MsgManager::GetInstance();
    if (!messages->IsFileReady(IngamePlay::kPhotoModeMessageGroup)) {
        char path[IngamePlay::kMessagePathCapacity];
        IngamePlay::MakePhotoModeMessagePath(Menu::OptionManager::GetInstance()->GetTextLanguage(), path,
                                             sizeof(path));
        messages->LoadFile(IngamePlay::kPhotoModeMessageGroup, path);
    }
    if (Layout::PhotoModeSettingLayout* settings = Layout::GetPhotoModeSetting()) {
        if (!settings->IsTextureBound())
            settings->LoadTexture();
    }
    SceneFlow::SetPhotoModeActive(true);
}

}  // namespace Game
