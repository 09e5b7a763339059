#include "layout/services/layout_story_services.h"

namespace Layout {
namespace {

LayoutStoryServices g_storyServices;

}  // namespace

void SetLayoutStoryServices(const LayoutStoryServices& services)
{
    g_storyServices = services;
}

const LayoutStoryServices& GetLayoutStoryServices()
{
    return g_storyServices;
}

const MissionStartFacts* FindMissionStart(int32_t index, MissionStartFacts* out)
{
    return g_storyServices.missionStart != nullptr && out != nullptr && g_storyServices.missionStart(index, out)
               ? out
               : nullptr;
}

double GetStoryPlayTime()
{
    return g_storyServices.playTime != nullptr ? g_storyServices.playTime() : 0.0;
}

int32_t GetStoryScore()
{
    return g_storyServices.score != nullptr ? g_storyServices.score() : 0;
}

int32_t GetStoryDifficulty()
{
    return g_storyServices.difficulty != nullptr ? g_storyServices.difficulty() : 0;
}

bool HasMissionProgressRecord(int32_t mission)
{
    return g_storyServices.hasProgressRecord != nullptr && g_storyServices.hasProgressRecord(mission);
}

int32_t GetStoryCompletionPercent()
{
    return g_storyServices.completionPercent != nullptr ? g_storyServices.completionPercent() : 0;
}

bool FindMissionProgress(int32_t mission, int32_t difficulty, MissionProgressFacts* out)
{
    return g_storyServices.progressRecord != nullptr && out != nullptr &&
           g_storyServices.progressRecord(mission, difficulty, out);
}

int32_t GetStoryScriptVariable(int32_t index)
{
    return g_storyServices.scriptVariable != nullptr ? g_storyServices.scriptVariable(index) : 0;
}

uint32_t GetReleasedSecrets()
{
    return g_storyServices.releasedSecrets != nullptr ? g_storyServices.releasedSecrets() : 0;
}

int32_t GetGhostParameterGroup(int32_t parameterIndex)
{
    return g_storyServices.ghostParameterGroup != nullptr ? g_storyServices.ghostParameterGroup(parameterIndex)
                                                          : kNoGhostParameterGroup;
}

}  // namespace Layout
