// Which work an event object gets, from its model name: exactly "R_LIT_A"
// the flashlight (class 1); "G_HND_..." a ghost character; "R_HAR..." an
// item (class 1); any other name a character, a ghost when it begins with
// "G_". A character's type is the first row of the event character table
// whose fragment occurs anywhere in the name (0 when none does).
//
// Thread rules: pure functions.
#pragma once
#include <cstdint>
#include <string_view>

namespace Rtm {

enum class RtmWorkChoice : int32_t { kCharacter, kFlashLight, kItem };

struct RtmObjectChoice {
    RtmWorkChoice work = RtmWorkChoice::kCharacter;
    uint32_t objectClass = 0;
    int32_t characterType = 0;
    int32_t isGhost = 0;
};

int32_t FindEventCharacterType(std::string_view name);
RtmObjectChoice ChooseRtmObject(std::string_view modelName);

}  // namespace Rtm
