// The two optional data stages of a file handle's reads: descrambling of the
// bytes as they come from the file, and a checksum over the data as it goes
// to the caller. Both treat only the bytes whose stream position is a
// multiple of the stage's stride, so that a chunk starting anywhere in the
// stream is treated exactly as the same bytes in one piece would be.
//
// A record belongs to one handle and is used by the one thread running that
// handle's read; whoever sets a stage up keeps the key alive.
#pragma once
#include <cstdint>

namespace qmx::file {

// Stage states.
constexpr int32_t kStageReady = 0;
constexpr int32_t kStageRunning = 1;
constexpr int32_t kStageDone = 2;
constexpr int32_t kStageOff = 3;

struct S_DESCRAMBLE_STAGE {
    int32_t state = kStageOff;
    const uint8_t* key = nullptr;  // not owned
    int32_t keyLength = 0;         // above 0
    int32_t stride = 0;            // above 0
    int32_t secondKeyOn = 0;       // 0 or 1; on only with at least one byte
    int32_t secondKeyLength = 0;   // 1 to 4 when on
    uint8_t secondKey[4] = {};
};

struct S_CHECKSUM_STAGE {
    uint32_t value = 0;       // the running checksum, from the initial value
    uint32_t polynomial = 0;
    uint32_t initial = 0;
    uint8_t reflectInput = 0;  // 1: each byte's bits are reversed first
    int32_t state = kStageOff;
    int32_t stride = 0;        // above 0
};

// Set-up; false (the stage stays off) for a null key, a key length or stride
// below 1. The second key is the non-zero bytes of `secondKeyWord` from the
// most significant down; a word of 0 leaves the second key off.
bool SetUpDescramble(S_DESCRAMBLE_STAGE* stage, const uint8_t* key, int32_t keyLength,
                     int32_t stride);
bool SetUpDescramble(S_DESCRAMBLE_STAGE* stage, const uint8_t* key, int32_t keyLength,
                     int32_t stride, uint32_t secondKeyWord);
bool SetUpChecksum(S_CHECKSUM_STAGE* stage, uint32_t polynomial, uint32_t initial,
                   bool reflectInput, int32_t stride);

// True when the stage is on and set up, so that RunDescramble changes bytes.
bool DescrambleActive(const S_DESCRAMBLE_STAGE* stage);

// Copies `length` bytes from `source` to `destination` (the same block or
// apart, never partly overlapping), XOR-ing each treated byte with its key
// byte unless it is 0 or equal to that key byte. The transform is its own
// inverse. `position` is the stream position of the first byte. Does
// nothing for a stage that is off or not set up.
void RunDescramble(S_DESCRAMBLE_STAGE* stage, uint8_t* destination, const uint8_t* source,
                   uint64_t length, uint64_t position);

// Feeds the treated bytes into the checksum: the bitwise, most significant
// bit first update, with no final XOR.
void RunChecksum(S_CHECKSUM_STAGE* stage, const uint8_t* data, uint64_t length,
                 uint64_t position);

}  // namespace qmx::file
