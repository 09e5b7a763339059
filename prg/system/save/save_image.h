// The save image: a 128-byte head and the 34,768-byte game-data block, and
// the 65,536-byte transfer buffer ("GAMEDATA" file) whose front it fills.
//
// Head (little-endian): 0 u32 format version (53); 4 reserved; 8 i64 save
// time (seconds since 1970); 16 the option record's stored part (62 bytes);
// 78 reserved to 128.
//
// Thread rules: plain functions over caller memory; no shared state.
#pragma once
#include <cstddef>
#include <cstdint>

namespace System {

constexpr uint32_t kSaveImageVersion = 53;
constexpr size_t kSaveHeadSize = 128;
constexpr size_t kGameDataSize = 34768;
constexpr size_t kSaveImageSize = kSaveHeadSize + kGameDataSize;  // 34,896
constexpr size_t kTransferBufferSize = 65536;
// The option record's part of the head.
constexpr size_t kOptionPartOffset = 16;
constexpr size_t kOptionPartSize = 62;
constexpr size_t kSaveTimeOffset = 8;

// Game-data offsets the manager and its callers read or write itself.
constexpr size_t kCostumeOffset = 2392;
constexpr size_t kCostumeSize = 496;
constexpr size_t kUnlockBitsOffset = 2888;
// The ghost manager's state words.
constexpr size_t kGhostWordsOffset = 34616;
constexpr size_t kGhostWordsSize = 120;
constexpr size_t kUnlockBitsSize = 8;
// The start point the story saved (-1 none).
constexpr size_t kSavedStartPointOffset = 2896;
constexpr size_t kDifficultyOffset = 2908;
constexpr size_t kScriptVariablesOffset = 7712;
constexpr size_t kReturnRoomOffset = 28468;
constexpr size_t kSavedFlagOffset = 34737;

// Writes the option defaults into bytes 16-77 and zeroes 80-119; the
// version and the save time stay.
void WriteDefaultHead(uint8_t* image);
// The new-game values of the rows the manager and the story fields own,
// then of the regions of the save owners that have new-game values
// (save_owners.h: the costume table, the map state, the ghost catalogue,
// the ghost manager's words); the bank regions keep what they hold until
// their owners reset them, and the return room is never touched.
void ResetGameData(uint8_t* block);
// A block at construction: return room -1, then the reset.
void ConstructGameData(uint8_t* block);

int32_t ReadI32(const uint8_t* at);
void WriteI32(uint8_t* at, int32_t value);

}  // namespace System
