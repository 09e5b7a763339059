#include "character/control/character_step_services.h"

#include "character/character_manager.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/pose_buffer.h"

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
    ParamRequest::Update(&character.faceState, &character, dt, false);
}

void ApplyFaceState(CharacterObject& character)
{
    LogStepService(StepService::kFaceStateApply, character, 0.0f);
    const qmgl::CModelObject* model = character.jointBuffer.GetModel();
    if (model == nullptr || character.jointBuffer.GetRecords() == nullptr)
        return;
    qmgl::CPoseBuffer pose(model, character.jointBuffer.GetRecords());
    if (pose.GetJointCount() != character.jointBuffer.GetJointCount())
        return;
    ParamRequest::UpdateBlink(&character.faceState, &character, &pose);
}

void StepMoveBlend(CharacterObject& character, float dt)
{
    LogStepService(StepService::kMoveBlendStep, character, dt);
    character.positionGlide.Update(dt, &character);
}

void PlayerPoseStep(CharacterObject& character, const CharacterUpdateContext& context)
{
    LogStepService(StepService::kPlayerPoseStep, character, 0.0f);
    character.poseStepState.Update(character, context);
}

void StepLookAt(CharacterObject& character, float dt)
{
    LogStepService(StepService::kLookAtStep, character, dt);
    character.lookAt.Update(character, dt);
}

void UpdateLookAt(CharacterObject& character)
{
    LogStepService(StepService::kLookAtUpdate, character, 0.0f);
    character.lookAt.Apply(character);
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
