#include "system/input/vibrate_manager.h"

#include <cstddef>

namespace System::Vibrate {
namespace {

// 0.3, 0.6, 0.9, 0.8 and 0.65 of full strength.
constexpr uint16_t kWeak = 19661;
constexpr uint16_t kMedium = 39321;
constexpr uint16_t kStrong = 58982;
constexpr uint16_t kStrong80 = 52428;
constexpr uint16_t kMedium65 = 42598;
constexpr uint16_t kFull = 65535;

constexpr VibrateStep kEnd{kStepEnd, 0};
constexpr VibrateStep kLoop{kStepLoop, 0};

constexpr VibrateStep k0[] = {{1, 0}, kEnd};
constexpr VibrateStep k1[] = {{4, kWeak}, kEnd};
constexpr VibrateStep k2[] = {{4, kMedium}, kEnd};
constexpr VibrateStep k3[] = {{4, kStrong}, kEnd};
constexpr VibrateStep k4[] = {{6, kWeak}, kEnd};
constexpr VibrateStep k5[] = {{6, kMedium}, kEnd};
constexpr VibrateStep k6[] = {{6, kStrong}, kEnd};
constexpr VibrateStep k7[] = {{10, kWeak}, kEnd};
constexpr VibrateStep k8[] = {{10, kMedium}, kEnd};
constexpr VibrateStep k9[] = {{10, kStrong}, kEnd};
constexpr VibrateStep k10[] = {{2, kWeak}, kLoop};
constexpr VibrateStep k11[] = {{2, kMedium}, kLoop};
constexpr VibrateStep k12[] = {{2, kStrong}, kLoop};
constexpr VibrateStep k13[] = {{5, kWeak}, kLoop};
constexpr VibrateStep k14[] = {{5, kMedium}, kLoop};
constexpr VibrateStep k15[] = {{5, kStrong}, kLoop};
constexpr VibrateStep k16[] = {{10, kWeak}, kLoop};
constexpr VibrateStep k17[] = {{10, kMedium}, kLoop};
constexpr VibrateStep k18[] = {{10, kStrong}, kLoop};
constexpr VibrateStep k19[] = {{4, kFull}, {4, 0}, {6, kFull}, {14, 0}, kLoop};
constexpr VibrateStep k20[] = {{5, kStrong}, {4, 0}, {6, kStrong}, {21, 0}, kLoop};
constexpr VibrateStep k21[] = {{6, kStrong80}, {4, 0}, {6, kStrong80}, {29, 0}, kLoop};
constexpr VibrateStep k22[] = {{5, kStrong}, {4, 0}, {6, kStrong}, kEnd};
constexpr VibrateStep k23[] = {{5, kFull}, {7, 0}, {8, kFull}, {2, 0}, kEnd};
constexpr VibrateStep k24[] = {{5, kStrong80}, {7, 0}, {8, kStrong80}, {2, 0}, kEnd};
constexpr VibrateStep k25[] = {{6, kMedium65}, {4, 0}, {6, kMedium65}, {29, 0}, kLoop};

struct PatternEntry {
    const VibrateStep* steps;
    uint32_t count;
};

template <std::size_t N>
constexpr PatternEntry Entry(const VibrateStep (&steps)[N])
{
    return PatternEntry{steps, static_cast<uint32_t>(N)};
}

constexpr PatternEntry kPatterns[kBuiltInPatternCount] = {
    Entry(k0),  Entry(k1),  Entry(k2),  Entry(k3),  Entry(k4),  Entry(k5),  Entry(k6),
    Entry(k7),  Entry(k8),  Entry(k9),  Entry(k10), Entry(k11), Entry(k12), Entry(k13),
    Entry(k14), Entry(k15), Entry(k16), Entry(k17), Entry(k18), Entry(k19), Entry(k20),
    Entry(k21), Entry(k22), Entry(k23), Entry(k24), Entry(k25),
};

struct LevelTable {
    uint32_t words[kLevelWordCount];
};

// Word k: bit (31 - floor(32 i / k)) for i = 0..k-1, so the k bits are spread
// evenly and the motors run k polls in 32.
constexpr LevelTable BuildLevels()
{
    LevelTable table{};
    for (uint32_t k = 1; k < kLevelWordCount; ++k) {
        for (uint32_t i = 0; i < k; ++i)
            table.words[k] |= 1u << (31 - (32 * i) / k);
    }
    return table;
}

constexpr LevelTable kLevels = BuildLevels();
static_assert(kLevels.words[9] == 0x91224488u, "nine bits spread over the word");
static_assert(kLevels.words[32] == 0xFFFFFFFFu, "every bit at full level");

}  // namespace

const VibrateStep* GetBuiltInPattern(int32_t id, uint32_t* stepCount)
{
    if (id < 0 || id >= kBuiltInPatternCount)
        return nullptr;
    if (stepCount != nullptr)
        *stepCount = kPatterns[id].count;
    return kPatterns[id].steps;
}

uint32_t GetLevelWord(uint32_t level)
{
    return kLevels.words[level < kLevelWordCount ? level : kLevelWordCount - 1];
}

}  // namespace System::Vibrate
