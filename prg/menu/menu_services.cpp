#include "menu/menu_services.h"

#include "game/cutscene/cutscene_services.h"
#include "system/platform/window_state.h"
#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/buddy/buddy_work.h"
#include "game/environment/zone/zone_manager.h"
#include "game/route_search/route_node.h"
#include "graphics/display_resolution.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_switches.h"
#include "layout/text/font_system.h"
#include "layout/common/layout_common_loading_simple.h"
#include "layout/common/layout_common_text.h"
#include "layout/layout_input.h"
#include "layout/layout_manager.h"
#include "layout/layout_system.h"
#include "layout/message/msg_manager.h"
#include "sound/bgm/bgm_control.h"
#include "sound/bgm/bgm_play_param.h"
#include "sound/game_sound_manager.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"
#include "system/save/save_data_manager.h"
#include "system/save/save_image.h"

namespace Menu {
namespace {

MenuServices g_gameServices;
MenuServices* g_installed = nullptr;

Layout::LayoutManager* Layouts()
{
    return Layout::LayoutManager::GetInstance();
}

Game::IngameMovieService& Movies() { return Game::GetIngameMovies(); }

}  // namespace

MenuServices* GetMenuServices()
{
    return g_installed != nullptr ? g_installed : &g_gameServices;
}

void SetMenuServices(MenuServices* services)
{
    g_installed = services;
    Layout::SetLayoutMenuServices(GetMenuServices());
}

bool MenuServices::IsAnyButtonPressed()
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    return pad != nullptr && System::Input::IsAnyButton(pad, System::Input::kQueryTriggered, false, true);
}

void MenuServices::RequestLoadSet(int32_t set)
{
    if (Layouts() != nullptr)
        Layouts()->RequestLoadSet(set);
}

void MenuServices::RequestUnloadSet(int32_t set)
{
    if (Layouts() != nullptr)
        Layouts()->RequestUnloadSet(set);
}

bool MenuServices::IsSetLoaded(int32_t set)
{
    return Layouts() != nullptr && Layouts()->IsSetLoaded(set);
}

void MenuServices::RequestDestroyLayout(int32_t kind)
{
    if (Layouts() != nullptr)
        Layouts()->RequestDestroyLayout(kind);
}

int32_t MenuServices::GetLoadingIndicatorState()
{
    const Layout::LayoutCommonLoadingSimple* indicator = Layout::GetCommonLoadingSimple();
    return indicator != nullptr ? indicator->GetState() : -1;
}

void MenuServices::ReleaseMessages()
{
    if (Message::MsgManager* messages = Message::MsgManager::GetInstance())
        messages->ReleaseCommonFiles();
}

void MenuServices::ReloadMessages()
{
    if (Message::MsgManager* messages = Message::MsgManager::GetInstance())
        messages->LoadCommonFiles();
}

void MenuServices::HideCommonText(float speed)
{
    if (Layout::LayoutCommonText* text = Layout::GetCommonText())
        text->Close(speed);
}

void MenuServices::RequestMovie(int32_t id, int32_t value)
{
    Movies().Request(id, value != 0);
}

bool MenuServices::IsMovieReady()
{
    return Movies().IsActive();
}

bool MenuServices::IsMovieCurrent()
{
    return Movies().IsRequested();
}

void MenuServices::SkipMovie()
{
    Movies().RequestSkip();
}

void MenuServices::StopMusic(float fadeMs)
{
    Sound::GameSoundManager::GetBgmControl().Stop(fadeMs);
}

void MenuServices::PlayMusic(int32_t id)
{
    Sound::BgmPlayParam param;
    param.Init();
    Sound::GameSoundManager::GetBgmControl().Play(id, param);
}

bool MenuServices::HasSavedGame()
{
    System::SaveDataManager* saves = System::SaveDataManager::GetInstance();
    return saves != nullptr && saves->GetGameData()[System::kSavedFlagOffset] != 0;
}

int32_t MenuServices::GetLastSavePoint()
{
    System::SaveDataManager* saves = System::SaveDataManager::GetInstance();
    return saves != nullptr ? saves->GetLastSavePoint() : -1;
}

void MenuServices::SetDifficulty(int32_t difficulty)
{
    if (System::SaveDataManager* saves = System::SaveDataManager::GetInstance())
        saves->SetDifficulty(difficulty);
}

void MenuServices::RequestQuit(int32_t value)
{
    Game::RequestQuit(value);
}

// ---- option screens ----

namespace {

constexpr int32_t kTextFontSlot = 1;
constexpr int32_t kOptionSaveKind = 0;
constexpr uint32_t kKeyInputDevice = 0;

}  // namespace

bool MenuServices::RequestOptionSave()
{
    System::SaveDataManager* saves = System::SaveDataManager::GetInstance();
    return saves != nullptr && saves->PrepareAndRequestSave(kOptionSaveKind);
}

bool MenuServices::IsSaveBusy()
{
    System::SaveDataManager* saves = System::SaveDataManager::GetInstance();
    return saves != nullptr && saves->IsBusy();
}

void MenuServices::ReleaseTextFont()
{
    Font::FontSystem::GetInstance()->Release(kTextFontSlot);
    if (Layout::LayoutSystem* layouts = Layout::LayoutSystem::GetInstance())
        layouts->ReleaseFont();
}

void MenuServices::LoadTextFont() { Font::FontSystem::GetInstance()->Reload(kTextFontSlot); }

bool MenuServices::SetupTextFont()
{
    Layout::LayoutSystem* layouts = Layout::LayoutSystem::GetInstance();
    return layouts != nullptr && layouts->SetupFont();
}

void MenuServices::LoadLanguageMessages(int32_t language, int32_t messageId)
{
    if (Message::MsgManager* messages = Message::MsgManager::GetInstance())
        messages->LoadLanguageFile(language, messageId);
}

bool MenuServices::AreLanguageMessagesSettled()
{
    const Message::MsgManager* messages = Message::MsgManager::GetInstance();
    return messages == nullptr || messages->IsLanguageFileSettled();
}

void MenuServices::ReleaseLanguageMessages()
{
    if (Message::MsgManager* messages = Message::MsgManager::GetInstance())
        messages->ReleaseLanguageFile();
}

int32_t MenuServices::GetHighestResolution(int32_t mode)
{
    return Graphics::DisplayResolution::GetHighestSupportedIndex(mode);
}

void MenuServices::RequestResolution(int32_t index) { Graphics::DisplayResolution::SetResolutionIndex(index); }
void MenuServices::RequestDisplayMode(int32_t mode) { Graphics::DisplayResolution::SetDisplayMode(mode); }

void MenuServices::SetPostEffectSwitches(bool depthOfField, bool fxaa)
{
    Graphics::PostEffect::SetDepthOfFieldOption(depthOfField);
    Graphics::PostEffect::SetFxaaOption(fxaa);
}

int32_t MenuServices::GetPressedKey() { return System::Input::GetPressedKeyCode(kKeyInputDevice); }

int32_t MenuServices::FindKeySlot(int32_t key) { return System::Input::FindKeyBindingSlot(kKeyInputDevice, key); }

void MenuServices::ApplyKeys() { System::Input::ApplyKeyConfiguration(kKeyInputDevice); }

// ---- the inventory ----

bool MenuServices::IsActionRepeated(int32_t action)
{
    const System::Input::PadEntry* pad = System::Input::GetPad(0);
    return pad != nullptr && Layout::IsActionRepeated(pad, action);
}

int32_t MenuServices::GetCompanionKind()
{
    const Game::Buddy::BuddyWork* companion = Game::Buddy::GetBuddyWork();
    return companion != nullptr ? companion->portraitIndex : -1;
}

int32_t MenuServices::GetCurrentZone()
{
    const Game::ZoneManager* zones = Game::ZoneManager::GetInstance();
    return zones != nullptr ? zones->GetCurrentZone() : 0;
}

int32_t MenuServices::GetPlayerLocationCode()
{
    const Character::CharacterObject* player = Character::GetPlayerCharacter();
    return player != nullptr && player->currentRoom != nullptr ? player->currentRoom->room : -1;
}

void MenuServices::PushMovieRequest(int32_t id)
{
    Movies().PushRequest(id);
}

bool MenuServices::IsMoviePrepared()
{
    return Movies().IsPrepared();
}

bool MenuServices::IsMusicBusy()
{
    const Sound::BgmControl& music = Sound::GameSoundManager::GetBgmControl();
    return music.IsStreamActive() || music.IsBusy();
}

}  // namespace Menu
