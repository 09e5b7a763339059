#include "game/story/story_data/parameter_groups.h"

namespace Game::Story {
namespace {

const int32_t* g_parameterGroups = nullptr;
size_t g_parameterGroupCount = 0;

}  // namespace

int32_t GetParameterGroup(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= g_parameterGroupCount)
        return kNoParameterGroup;
    return g_parameterGroups[index];
}

void SetParameterGroups(const int32_t* groups, size_t count)
{
    g_parameterGroups = groups;
    g_parameterGroupCount = groups != nullptr ? count : 0;
}

}  // namespace Game::Story
