#include "game/story/event_script/script_tally.h"

#include <atomic>
#include <bit>

#include "game/story/event_script/handler_table.h"

namespace Game::Story::EventScript {
namespace {

constexpr int32_t kWordBits = 64;
constexpr int32_t kOpcodeWords = (kOpcodeCount + kWordBits - 1) / kWordBits;
constexpr int32_t kConditionWords = (kConditionCount + kWordBits - 1) / kWordBits;

// One bit per opcode and per condition; relaxed, as the figures are read
// after the update thread has stopped.
std::atomic<uint64_t> g_opcodes[kOpcodeWords];
std::atomic<uint64_t> g_conditions[kConditionWords];

void SetBit(std::atomic<uint64_t>* words, int32_t n)
{
    const uint64_t bit = uint64_t{1} << (n % kWordBits);
    std::atomic<uint64_t>& word = words[n / kWordBits];
    // Once set, one relaxed load.
    if ((word.load(std::memory_order_relaxed) & bit) == 0)
        word.fetch_or(bit, std::memory_order_relaxed);
}

int32_t CountBits(const std::atomic<uint64_t>* words, int32_t count)
{
    int32_t total = 0;
    for (int32_t w = 0; w < count; ++w)
        total += std::popcount(words[w].load(std::memory_order_relaxed));
    return total;
}

}  // namespace

void TallyOpcodeRun(uint32_t opcode)
{
    if (opcode < static_cast<uint32_t>(kOpcodeCount))
        SetBit(g_opcodes, static_cast<int32_t>(opcode));
}

void TallyConditionTested(int32_t condition)
{
    if (condition >= 0 && condition < kConditionCount)
        SetBit(g_conditions, condition);
}

ScriptTally GetScriptTally()
{
    ScriptTally tally;
    tally.opcodes = CountBits(g_opcodes, kOpcodeWords);
    tally.conditions = CountBits(g_conditions, kConditionWords);
    return tally;
}

void ResetScriptTally()
{
    for (std::atomic<uint64_t>& word : g_opcodes)
        word.store(0, std::memory_order_relaxed);
    for (std::atomic<uint64_t>& word : g_conditions)
        word.store(0, std::memory_order_relaxed);
}

}  // namespace Game::Story::EventScript
