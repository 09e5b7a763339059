// Stage ids: a stage's short name packed as a number in base 38, least
// significant digit first. Digits 0-4 are the characters of the name (0 = no
// character, 1-26 = "A"-"Z", 27-36 = "0"-"9", 37 = "_"); what remains after
// dividing by 38^5 is the two-digit stage number. The packing is no hash: an
// id turns back into its name exactly.
//
// Ids are compile-time constants of the stage table; nothing packs a name at
// run time. Pure functions, callable from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace Stage {

struct StageObjectRecord;

using StageID = uint32_t;

// The name buffer: up to 8 characters and a terminator in the first nine
// bytes, the name's length in the tenth.
constexpr size_t kStageNameBufferSize = 10;
constexpr size_t kStageNameLengthByte = 9;

// The digit alphabet: a zero byte, "A"-"Z", "0"-"9", "_".
extern const char kStageNameAlphabet[38];

// Decodes an id into its name ("BOCHI_00"; "ngj00" style names of fewer than
// five characters carry no number). Id 0 writes an empty name and gives false.
bool StageIdToName(StageID id, char (&name)[kStageNameBufferSize]);

// "SOBJ_" + the stage name + "_" + the instance name without its "set-SOBJ-"
// or "SOBJ-" prefix, with every underscore that directly follows another one
// dropped from the first doubled underscore on. False (and an empty result)
// for a null instance name, one with neither prefix, or stage id 0.
bool MakeStageObjectName(StageID stageId, const char* instanceName, std::string& out);
// The same for a static object record: the stage is the last word of its
// key. False (and an empty result) for a null record or one whose key has
// no words.
bool MakeStageObjectName(const StageObjectRecord* record, std::string& out);

}  // namespace Stage
