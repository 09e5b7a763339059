#include "support/app/boot_waits.h"

#include <cstdint>

#include "app/scene/boot_scene.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_manager.h"
#include "layout/text/font_system.h"
#include "layout/title/layout_company_logo.h"
#include "sound/bgm/bgm_stream_control.h"
#include "sound/sound_aliases.h"
#include "sound/sound_system.h"
#include "sound/voice/voice_system.h"

namespace testsupport {
namespace {

// The layout screen sets the boot requests with its system data.
constexpr int32_t kBootLayoutSets[] = {0, 1};

void AddSystemDataWaits(std::vector<std::string>& waits)
{
    if (!Message::MsgManager::GetInstance()->AreCommonFilesReady())
        waits.push_back("the common message files");
    if (!Font::FontSystem::GetInstance()->IsReady())
        waits.push_back("the fonts");
    if (const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance()) {
        for (int32_t set : kBootLayoutSets)
            if (!layouts->IsSetLoaded(set))
                waits.push_back("layout screen set " + std::to_string(set));
    }
    if (!Sound::AreSystemSeBanksLoaded())
        waits.push_back("the system sound-effect banks");
    const Sound::SoundSystem* sound = Sound::SoundSystem::GetInstance();
    const Sound::VoiceSystem* voice = sound != nullptr ? sound->GetVoiceSystem() : nullptr;
    const Sound::BgmStreamControl* music = sound != nullptr ? sound->GetBgmStreamControl() : nullptr;
    if (voice != nullptr && !voice->PackIndexesReady())
        waits.push_back("the voice pack indexes");
    if (music != nullptr && !music->IsLoaded())
        waits.push_back("the music indexes");
}

std::string LogoWait(const Game::BootScene& boot)
{
    const int32_t kind = Game::BootScene::GetStartupLayoutKind();
    if (!boot.IsStartupLayoutStarted())
        return "the start-up logo (kind " + std::to_string(kind) + "), not started";
    const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    const auto* logo =
        layouts != nullptr ? dynamic_cast<const Layout::LayoutCompanyLogo*>(layouts->FindLayout(kind)) : nullptr;
    if (logo == nullptr)
        return "the start-up logo (kind " + std::to_string(kind) + "), which is gone";
    return "the start-up logo (kind " + std::to_string(kind) + ") in its state " + std::to_string(logo->GetState());
}

}  // namespace

std::vector<std::string> BootWaits(const Game::BootScene& boot)
{
    std::vector<std::string> waits;
    switch (boot.GetStepIndex()) {
    case Game::BootScene::kStepIndexWaitFrame:
        waits.push_back("its first updates");
        return waits;
    case Game::BootScene::kStepIndexLoadSaveData:
        waits.push_back("the user save data's load");
        return waits;
    case Game::BootScene::kStepIndexShowStartupLayout:
        waits.push_back("the start-up layout's file (kind " + std::to_string(Game::BootScene::GetStartupLayoutKind()) +
                        ")");
        return waits;
    default:
        break;
    }
    if (!boot.IsLayoutSystemReady()) {
        waits.push_back("the layout system's start");
        if (!Font::FontSystem::GetInstance()->IsReady())
            waits.push_back("the fonts");
        return waits;
    }
    if (boot.GetStepState() == Game::BootScene::kStepNotStarted) {
        waits.push_back("its request of the system data");
        return waits;
    }
    AddSystemDataWaits(waits);
    if (waits.empty() && !boot.IsStartupLayoutFinished())
        waits.push_back(LogoWait(boot));
    return waits;
}

std::string DescribeBootWaits(const Game::BootScene& boot)
{
    const std::vector<std::string> waits = BootWaits(boot);
    if (waits.empty())
        return "nothing";
    std::string joined;
    for (const std::string& wait : waits) {
        if (!joined.empty())
            joined += "; ";
        joined += wait;
    }
    return joined;
}

}  // namespace testsupport
