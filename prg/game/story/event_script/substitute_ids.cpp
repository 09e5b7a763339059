// The two fixed id tables the scripts share: stage ids that stand in for
// others once the story has moved on, and the message ids the pop-ups show
// in place of older ones.
#include "game/story/event_script/script_variables.h"

namespace Game::Story::EventScript {
namespace {

struct IdPair {
    uint32_t key;
    uint32_t result;
};

constexpr IdPair kSubstituteIds[] = {
    {0x60631965u, 0x5F24EEC5u}, {0x01EE71E5u, 0x00B04745u}, {0x06A77A45u, 0x05694FA5u},
    {0x0B6082A5u, 0x0A225805u}, {0x10198B05u, 0x0EDB6065u}, {0x14D29365u, 0x139468C5u},
    {0x198B9BC5u, 0x184D7125u}, {0x1E44A425u, 0x1D067985u}, {0x22FDAC85u, 0x21BF81E5u},
};

constexpr IdPair kMessageRemap[] = {
    {2011, 2130}, {2012, 2133}, {2016, 2131}, {2018, 2132}, {2025, 2134}, {2057, 2135},
};

}  // namespace

uint32_t MapSubstituteId(uint32_t id)
{
    for (const IdPair& pair : kSubstituteIds)
        if (pair.key == id)
            return pair.result;
    return id;
}

int32_t RemapMessageId(int32_t id)
{
    for (const IdPair& pair : kMessageRemap)
        if (static_cast<int32_t>(pair.key) == id)
            return static_cast<int32_t>(pair.result);
    return id;
}

}  // namespace Game::Story::EventScript
