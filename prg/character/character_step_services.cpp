#include "character/character_step_services.h"

namespace Character {
namespace {

bool g_stepServiceLogging = false;
std::vector<StepServiceCall> g_stepServiceLog;

void LogStepService(StepService service, const CharacterObject& character, float dt)
{
    if (g_stepServiceLogging)
        g_stepServiceLog.push_back(StepServiceCall{service, &character, dt});
}

}  // namespace

void StepFaceState(CharacterObject& character, float dt)
{
    LogStepService(StepService::kFaceStateStep, character, dt);
}

void ApplyFaceState(CharacterObject& character)
{
    LogStepService(StepService::kFaceStateApply, character, 0.0f);
}

void StepMoveBlend(CharacterObject& character, float dt)
{
    LogStepService(StepService::kMoveBlendStep, character, dt);
}

void PlayerPoseStep(CharacterObject& character, const CharacterUpdateContext& /*context*/)
{
    LogStepService(StepService::kPlayerPoseStep, character, 0.0f);
}

void StepLookAt(CharacterObject& character, float dt)
{
    LogStepService(StepService::kLookAtStep, character, dt);
}

void UpdateLookAt(CharacterObject& character)
{
    LogStepService(StepService::kLookAtUpdate, character, 0.0f);
}

void SetStepServiceLogging(bool on)
{
    g_stepServiceLogging = on;
    if (!on)
        g_stepServiceLog.clear();
}

std::vector<StepServiceCall> TakeStepServiceLog()
{
    std::vector<StepServiceCall> log;
    log.swap(g_stepServiceLog);
    return log;
}

}  // namespace Character
