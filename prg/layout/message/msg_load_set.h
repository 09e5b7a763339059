// Message files as load-set resources (System::LoadSetResourceKind::kMessageData):
// their registration, the text language the mission sets take their
// message files in, and the lookup of a set chain's message slots.
#pragma once
#include <cstdint>

class LoadSet;

namespace Message {

class MsgDataResource;

// Makes the load sets' message files MsgDataResources, and has the mission
// sets take theirs in the current text language
// (MsgManager::GetLocalizedFileIndex).
void RegisterLoadSetResources();

// The message file of one of the four message slots (kSlotFirstMessage ...
// kSlotFourthMessage) of the set's chain; null for any other slot.
MsgDataResource* FindMessageFileInChain(const LoadSet& set, int32_t slot);

}  // namespace Message
