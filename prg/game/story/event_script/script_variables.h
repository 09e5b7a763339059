// Game::Story::EventScript script state: the 256 signed 32-bit variables
// (variable 0 is the story step, -1 = none), the story flags (26,624 bits,
// cleared by a fresh mission start) and the persistent flags (1,280 bits,
// kept across missions). One process-wide set, saved whole with the game
// data: bit n lives in byte n / 8 at bit n % 8.
//
// Out-of-range indices are refused: reads answer 0 or false, writes change
// nothing.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Story::EventScript {

constexpr int32_t kVariableCount = 256;
constexpr int32_t kStoryFlagCount = 26624;
constexpr int32_t kPersistentFlagCount = 1280;
constexpr uint32_t kVariableBlockSize = kVariableCount * 4;         // 1,024 bytes
constexpr uint32_t kStoryFlagBlockSize = kStoryFlagCount / 8;       // 3,328 bytes
constexpr uint32_t kPersistentFlagBlockSize = kPersistentFlagCount / 8;  // 160 bytes
// Variable 0: the story step.
constexpr int32_t kStoryStepVariable = 0;
constexpr int32_t kNoStoryStep = -1;

// A fixed set of bits stored byte-wise, bit n in byte n / 8 at bit n % 8.
class FlagBits {
public:
    bool Get(int32_t n) const;
    void Set(int32_t n, bool on);
    void Clear();
    void CopyOut(uint8_t* out) const;
    void CopyIn(const uint8_t* in);
    int32_t GetCount() const { return m_count; }

protected:
    constexpr FlagBits(uint8_t* bytes, int32_t count) : m_bytes(bytes), m_count(count) {}
    FlagBits(const FlagBits&) = delete;
    FlagBits& operator=(const FlagBits&) = delete;

private:
    uint8_t* m_bytes;
    int32_t m_count;
};

class StoryFlags : public FlagBits {
public:
    constexpr StoryFlags() : FlagBits(m_storage, kStoryFlagCount) {}

private:
    uint8_t m_storage[kStoryFlagBlockSize] = {};
};

class PersistentFlags : public FlagBits {
public:
    constexpr PersistentFlags() : FlagBits(m_storage, kPersistentFlagCount) {}

private:
    uint8_t m_storage[kPersistentFlagBlockSize] = {};
};

StoryFlags& GetStoryFlags();
PersistentFlags& GetPersistentFlags();

int32_t GetVariable(int32_t i);
void SetVariable(int32_t i, int32_t v);
void AddVariable(int32_t i, int32_t v);
void SubtractVariable(int32_t i, int32_t v);
void IncrementVariable(int32_t i);
void DecrementVariable(int32_t i);
// Variable i = variable j + variable k (j - k); an index outside 0 .. 255
// reads 0, and an out-of-range i changes nothing.
void SumVariables(int32_t i, int32_t j, int32_t k);
void DifferenceOfVariables(int32_t i, int32_t j, int32_t k);
void ClearVariables();

bool GetStoryFlag(int32_t n);
void SetStoryFlag(int32_t n, bool on);
bool GetPersistentFlag(int32_t n);
void SetPersistentFlag(int32_t n, bool on);

// Whole-block copies for saving and loading (sizes above).
void CopyOutVariables(uint8_t* out);
void CopyInVariables(const uint8_t* in);
void CopyOutStoryFlags(uint8_t* out);
void CopyInStoryFlags(const uint8_t* in);
void CopyOutPersistentFlags(uint8_t* out);
void CopyInPersistentFlags(const uint8_t* in);

// The id that stands in for `id` in the substitute table, or `id` itself.
uint32_t MapSubstituteId(uint32_t id);
// The message id the pop-ups show in place of `id`, or `id` itself.
int32_t RemapMessageId(int32_t id);

}  // namespace Game::Story::EventScript

namespace Game::Story {

// Story flag n of 0 .. 1279 as the game's systems test it: the persistent
// flag n (1024 and 1025 are cleared at every mission start); false outside
// that range.
bool TestFlag(int32_t n);

}  // namespace Game::Story
