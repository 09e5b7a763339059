// The screen-effect rows: post-effect requests and marks, the zone
// ambience, and the steps of the monitoring-camera presentation.
#include <iterator>

#include "game/direction/monitoring_camera_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_camera.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "layout/survey/layout_survey_camera_tv.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"

namespace Game::Story::EventScript {
namespace {

// The value every script post-effect request of 226-235 carries.
constexpr float kScriptPostEffectValue = 0.0f;
// 234's parameter vector.
constexpr float kRadialBlurCentre[4] = {0.5f, 0.5f, 0.0f, 0.0f};
// 237's settings that stop the ambience (-1 .. 2) and that play one (0 .. 2).
constexpr int32_t kFirstStoppingSetting = -1;
constexpr int32_t kLastAmbienceSetting = 2;
constexpr int32_t kAmbienceSubZones = 2;

uint32_t SetPostEffectMarkB(ScriptThread* thread)
{
    Graphics::PostEffect::SetScriptMarkB(!ScriptOperands(thread).Flag(1));
    return kResultAdvance;
}

const ScriptPostEffectRow* FindPostEffectRow(uint32_t opcode)
{
    for (const ScriptPostEffectRow& row : kScriptPostEffectRows)
        if (row.opcode == opcode)
            return &row;
    return nullptr;
}

// An id of -1 cancels the row's priority.
uint32_t PostEffectRow(ScriptThread* thread)
{
    const ScriptPostEffectRow* row = FindPostEffectRow(thread->OpcodeAt(thread->GetProgramCounter()));
    if (row == nullptr)
        return kResultAdvance;
    const int32_t id = ScriptOperands(thread).Int(1);
    if (row->opcode == kOpPostEffect4)
        Graphics::PostEffect::ScriptRequestAt(row->category, id, kRadialBlurCentre, row->priority,
                                              kScriptPostEffectValue);
    else
        Graphics::PostEffect::ScriptRequest(row->category, id, row->priority, kScriptPostEffectValue);
    // The scene's own noise state stands aside while the script's noise
    // request is in force.
    if (row->opcode == kOpPostEffect3)
        Graphics::PostEffect::SetNoiseStateSuspended(id != -1);
    return kResultAdvance;
}

uint32_t ZoneAmbience(ScriptThread* thread)
{
    const ScriptOperands operands(thread);
    const int32_t setting = operands.Int(1);
    Graphics::PostEffect::ScriptRequest(kZoneAmbienceCategory, setting, kZoneAmbiencePriority,
                                        static_cast<float>(operands.Int(2)));
    if (setting < kFirstStoppingSetting || setting > kLastAmbienceSetting)
        return kResultAdvance;
    Sound::GameSeManager& se = Sound::GameSoundManager::GetSeManager();
    se.StopSeByKey(kZoneAmbienceSoundKey, kZoneAmbienceFadeMs);
    if (setting < 0)
        return kResultAdvance;
    const ZoneManager* zones = ZoneManager::GetInstance();
    if (zones == nullptr || zones->GetCurrentZone() != kZoneAmbienceZone)
        return kResultAdvance;
    const uint32_t subZone = zones->GetCurrentSubZone();
    if (subZone < static_cast<uint32_t>(kAmbienceSubZones))
        se.PlaySeWithDefaults(kZoneAmbienceSounds[subZone][setting], kZoneAmbienceSoundKey, 0);
    return kResultAdvance;
}

uint32_t EnableMonitoringCameras(ScriptThread* thread)
{
    Direction::MonitoringCameraManager::GetInstance()->SetEnableMark(ScriptOperands(thread).Int(1));
    return kResultAdvance;
}

// Each step acts only while the presentation waits in its state.
uint32_t MonitoringStepA(ScriptThread*)
{
    Direction::MonitoringCameraManager::GetInstance()->ContinueFromState3();
    return kResultAdvance;
}

uint32_t MonitoringStepB(ScriptThread*)
{
    Direction::MonitoringCameraManager::GetInstance()->ContinueFromState7();
    return kResultAdvance;
}

uint32_t SetMonitoringText(ScriptThread* thread)
{
    const int32_t flag = ScriptOperands(thread).Int(1);
    Direction::MonitoringCameraManager::GetInstance()->SetTextMark(flag);
    // Kept for the whole game, so that the TV layout's next Show keeps it.
    Layout::LayoutSurveCameraTV::SetNullTextVisible(flag == 0);
    return kResultAdvance;
}

}  // namespace

void InstallScreenHandlers(HandlerEntry* table)
{
    static constexpr OpcodeRow kRows[] = {
        {kOpSetPostEffectMarkB, SetPostEffectMarkB},
        {kOpZoneAmbience, ZoneAmbience},
        {kOpEnableMonitoringCameras, EnableMonitoringCameras},
        {kOpMonitoringStepA, MonitoringStepA},
        {kOpMonitoringStepB, MonitoringStepB},
        {kOpSetMonitoringText, SetMonitoringText},
    };
    InstallOpcodeRows(table, kRows);
    for (const ScriptPostEffectRow& row : kScriptPostEffectRows) {
        const OpcodeRow entry{row.opcode, PostEffectRow};
        InstallOpcodeRows(table, &entry, 1);
    }
}

}  // namespace Game::Story::EventScript
