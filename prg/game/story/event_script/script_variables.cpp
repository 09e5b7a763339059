#include "game/story/event_script/script_variables.h"

#include <cstring>

namespace Game::Story::EventScript {
namespace {

struct ScriptState {
    int32_t variables[kVariableCount] = {};
    StoryFlags storyFlags;
    PersistentFlags persistentFlags;
};

ScriptState& State()
{
    static ScriptState state;
    return state;
}

bool IsVariable(int32_t i) { return i >= 0 && i < kVariableCount; }

// Wrapping arithmetic, as the 32-bit words of the scripts do.
int32_t Wrap(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

}  // namespace

template <int32_t N>
void FlagBits<N>::Clear()
{
    std::memset(m_bytes, 0, sizeof m_bytes);
}

template <int32_t N>
void FlagBits<N>::CopyOut(uint8_t* out) const
{
    std::memcpy(out, m_bytes, sizeof m_bytes);
}

template <int32_t N>
void FlagBits<N>::CopyIn(const uint8_t* in)
{
    std::memcpy(m_bytes, in, sizeof m_bytes);
}

template class FlagBits<kStoryFlagCount>;
template class FlagBits<kPersistentFlagCount>;

StoryFlags& GetStoryFlags() { return State().storyFlags; }
PersistentFlags& GetPersistentFlags() { return State().persistentFlags; }

// Indices outside 0 .. 255 read 0 and write nothing, in place of running
// past the variables.
int32_t GetVariable(int32_t i) { return IsVariable(i) ? State().variables[i] : 0; }

void SetVariable(int32_t i, int32_t v)
{
    if (IsVariable(i))
        State().variables[i] = v;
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

void ClearVariables() { std::memset(State().variables, 0, sizeof State().variables); }

// Flag numbers outside the set read false and write nothing, in place of
// raising an out-of-range error.
bool GetStoryFlag(int32_t n) { return State().storyFlags.Get(n); }
void SetStoryFlag(int32_t n, bool on) { State().storyFlags.Set(n, on); }
bool GetPersistentFlag(int32_t n) { return State().persistentFlags.Get(n); }
void SetPersistentFlag(int32_t n, bool on) { State().persistentFlags.Set(n, on); }

void CopyOutVariables(uint8_t* out)
{
    for (int32_t i = 0; i < kVariableCount; ++i) {
        const uint32_t v = static_cast<uint32_t>(State().variables[i]);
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
        State().variables[i] = static_cast<int32_t>(v);
    }
}

void CopyOutStoryFlags(uint8_t* out) { State().storyFlags.CopyOut(out); }
void CopyInStoryFlags(const uint8_t* in) { State().storyFlags.CopyIn(in); }
void CopyOutPersistentFlags(uint8_t* out) { State().persistentFlags.CopyOut(out); }
void CopyInPersistentFlags(const uint8_t* in) { State().persistentFlags.CopyIn(in); }

}  // namespace Game::Story::EventScript
