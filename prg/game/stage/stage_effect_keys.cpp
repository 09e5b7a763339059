#include "game/stage/stage_effect_keys.h"

#include <iterator>

#include "game/stage/stage_object_handles.h"

namespace Stage {
namespace {

// Of the stages' effect anchors the records list knows BOCHI_00's alone.
constexpr PublishedEffectKey kPublishedEffectKeys[] = {
    {0, &kBochi00Effect},
};

}  // namespace

const PublishedEffectKey* GetPublishedEffectKeys(uint32_t* count)
{
    *count = static_cast<uint32_t>(std::size(kPublishedEffectKeys));
    return kPublishedEffectKeys;
}

}  // namespace Stage
