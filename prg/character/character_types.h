// The 80 character types (ids 0-79; 80 stands for none): their names, the
// name lookup, the binding of the character parameter file to the types,
// and the small per-type tables (album name messages, ghost list entries,
// trait bits, target points on the body).
//
// The parameter file starts with a name index ("1DIN") whose values are
// record numbers; its header's word at byte 12 gives the record area, of
// 112-byte records. The binding checks every record against the image, so
// a bad index reads as "no record". The image must outlive the binding.
//
// Thread rules: bind on the update thread at start-up; lookups from any
// thread once bound.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Character {

constexpr uint32_t kCharacterTypeCount = 80;
// The type id of "no type".
constexpr uint32_t kNoCharacterType = 80;
// Bytes of one parameter record.
constexpr uint64_t kCharacterParamRecordSize = 112;
// Target points per type.
constexpr int32_t kTargetPointCount = 6;

// Trait bits of a type.
constexpr uint32_t kTraitHostile = 1;
constexpr uint32_t kTraitSpectral = 2;

// The type of an upper-case name (compared as a NUL-terminated string:
// `length` is carried, not used); kNoCharacterType when there is none.
uint32_t FindCharacterTypeByName(const char* name, size_t length);
// The name of a type in 0-79, and its length.
const char* GetCharacterTypeName(uint32_t type, size_t* length);

// Binds the parameter file image [image, image + size); false, leaving
// nothing bound, for a null image or an index without entries.
bool BindCharacterParamTable(const void* image, uint64_t size);
void UnbindCharacterParamTable();
// The type's 112-byte record; null while nothing is bound, for a type
// outside 0-79 or without a record.
const uint8_t* GetCharacterParam(uint32_t type);

// Album name message and ghost list entry (-1: none); ids above 79 read entry 0.
int32_t GetCharacterNameMessageId(uint32_t type);
int32_t GetGhostEntryNumber(uint32_t type);
bool HasGhostEntry(uint32_t type);
uint32_t GetCharacterTraits(uint32_t type);
// The joint id of the type's n-th target point (empty slots skipped), or
// -1 when it has fewer.
int32_t FindTargetPointJoint(uint32_t type, int32_t n);
// The offset of target point n in its joint's space; n >= 6 reads entry 0.
Math::Vector4 GetKindOffset(int32_t n);

}  // namespace Character
