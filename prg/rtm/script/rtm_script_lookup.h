// The event objects the script operations act on, found by name on the
// current player (null between events), with the work kinds they need.
//
// Thread rules: update thread only.
#pragma once

namespace Rtm {

class RtmCharacterWork;
class RtmEventPlayer;
class RtmObject;

// The character work of the named object of the current event; null when
// the object does not exist or has no character work. `object` receives
// the object when given (null when there is none).
RtmCharacterWork* FindCurrentRtmCharacter(const char* name, RtmObject** object = nullptr);

// The named object of `player`'s event when it has a model; null without a
// player, without such an object, or when it has no model.
RtmObject* FindModelledRtmObject(RtmEventPlayer* player, const char* name);

}  // namespace Rtm
