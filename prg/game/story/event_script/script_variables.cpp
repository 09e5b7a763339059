#include "game/story/event_script/script_variables.h"

#include <cstring>

namespace Game::Story::EventScript {
namespace {

int32_t g_scriptVariables[kVariableCount] = {};
constinit StoryFlags g_storyFlags;
constinit PersistentFlags g_persistentFlags;

bool IsVariable(int32_t i) { return i >= 0 && i < kVariableCount; }

// Wrapping arithmetic, as the 32-bit words of the scripts do.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

}  // namespace

bool FlagBits::Get(int32_t n) const
{
    return n >= 0 && n < m_count && (m_bytes[n >> 3] >> (n & 7) & 1) != 0;
}

void FlagBits::Set(int32_t n, bool on)
{
    if (n < 0 || n >= m_count)
        return;
    const uint8_t bit = static_cast<uint8_t>(1u << (n & 7));
    m_bytes[n >> 3] = on ? static_cast<uint8_t>(m_bytes[n >> 3] | bit) : static_cast<uint8_t>(m_bytes[n >> 3] & ~bit);
}

void FlagBits::Clear() { std::memset(m_bytes, 0, static_cast<size_t>(m_count / 8)); }
void FlagBits::CopyOut(uint8_t* out) const { std::memcpy(out, m_bytes, static_cast<size_t>(m_count / 8)); }
void FlagBits::CopyIn(const uint8_t* in) { std::memcpy(m_bytes, in, static_cast<size_t>(m_count / 8)); }

StoryFlags& GetStoryFlags() { return g_storyFlags; }
PersistentFlags& GetPersistentFlags() { return g_persistentFlags; }

// Indices outside 0 .. 255 read 0 and write nothing, in place of running
// past the variables.
int32_t GetVariable(int32_t i) { return IsVariable(i) ? g_scriptVariables[i] : 0; }

void SetVariable(int32_t i, int32_t v)
{
    if (IsVariable(i))
        g_scriptVariables[i] = v;
}

void AddVariable(int32_t i, int32_t v) { SetVariable(i, Wrap(int64_t{GetVariable(i)} + v)); }
void SubtractVariable(int32_t i, int32_t v) { SetVariable(i, Wrap(int64_t{GetVariable(i)} - v)); }
void IncrementVariable(int32_t i) { AddVariable(i, 1); }
void DecrementVariable(int32_t i) { SubtractVariable(i, 1); }

void SumVariables(int32_t i, int32_t j, int32_t k)
{
    SetVariable(i, Wrap(int64_t{GetVariable(j)} + GetVariable(k)));
}

void DifferenceOfVariables(int32_t i, int32_t j, int32_t k)
{
    SetVariable(i, Wrap(int64_t{GetVariable(j)} - GetVariable(k)));
}

void ClearVariables() { std::memset(g_scriptVariables, 0, sizeof g_scriptVariables); }

// Flag numbers outside the set read false and write nothing, in place of
// raising an out-of-range error.
bool GetStoryFlag(int32_t n) { return g_storyFlags.Get(n); }
void SetStoryFlag(int32_t n, bool on) { g_storyFlags.Set(n, on); }
bool GetPersistentFlag(int32_t n) { return g_persistentFlags.Get(n); }
void SetPersistentFlag(int32_t n, bool on) { g_persistentFlags.Set(n, on); }

void CopyOutVariables(uint8_t* out)
{
    for (int32_t i = 0; i < kVariableCount; ++i) {
        const uint32_t v = static_cast<uint32_t>(g_scriptVariables[i]);
        for (int32_t b = 0; b < 4; ++b)
            out[i * 4 + b] = static_cast<uint8_t>(v >> (8 * b));
    }
}

void CopyInVariables(const uint8_t* in)
{
    for (int32_t i = 0; i < kVariableCount; ++i) {
        uint32_t v = 0;
        for (int32_t b = 0; b < 4; ++b)
            v |= static_cast<uint32_t>(in[i * 4 + b]) << (8 * b);
        g_scriptVariables[i] = static_cast<int32_t>(v);
    }
}

void CopyOutStoryFlags(uint8_t* out) { g_storyFlags.CopyOut(out); }
void CopyInStoryFlags(const uint8_t* in) { g_storyFlags.CopyIn(in); }
void CopyOutPersistentFlags(uint8_t* out) { g_persistentFlags.CopyOut(out); }
void CopyInPersistentFlags(const uint8_t* in) { g_persistentFlags.CopyIn(in); }

}  // namespace Game::Story::EventScript

namespace Game::Story {

bool TestFlag(int32_t n) { return EventScript::GetPersistentFlag(n); }

}  // namespace Game::Story
