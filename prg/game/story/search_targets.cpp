#include "game/story/search_targets.h"

#include <algorithm>
#include <vector>

namespace Game::SearchObject {
namespace {

std::vector<SearchTarget*>& RegisteredSearchTargets()
{
    static std::vector<SearchTarget*> targets;
    return targets;
}

}  // namespace

SearchTarget* const* Begin()
{
    return RegisteredSearchTargets().data();
}

SearchTarget* const* End()
{
    return RegisteredSearchTargets().data() + RegisteredSearchTargets().size();
}

void AddTarget(SearchTarget* target)
{
    std::vector<SearchTarget*>& targets = RegisteredSearchTargets();
    if (target != nullptr && std::find(targets.begin(), targets.end(), target) == targets.end())
        targets.push_back(target);
}

void RemoveTarget(SearchTarget* target)
{
    std::vector<SearchTarget*>& targets = RegisteredSearchTargets();
    targets.erase(std::remove(targets.begin(), targets.end(), target), targets.end());
}

void ClearTargets()
{
    RegisteredSearchTargets().clear();
}

}  // namespace Game::SearchObject
