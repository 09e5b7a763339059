// The event objects the script operations act on, found by name on the
// current player (null between events), with the work kinds they need.
//
// Thread rules: update thread only.
#pragma once

namespace Rtm {

class RtmCharacterWork;
class RtmObject;

// The character work of the named object of the current event; null when
// the object does not exist or has no character work. `object` receives
// the object when given (null when there is none).
RtmCharacterWork* FindCurrentRtmCharacter(const char* name, RtmObject** object = nullptr);

}  // namespace Rtm
