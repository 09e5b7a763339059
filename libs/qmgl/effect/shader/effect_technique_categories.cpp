#include "qmgl/effect/shader/effect_technique_categories.h"

#include <atomic>

namespace qmgl {
namespace {

struct TechniqueCategoryRange {
    int16_t first;
    int16_t last;
};

constexpr TechniqueCategoryRange kDepthReading[] = {
    {17, 28},   {35, 42},   {44, 45},   {48, 51},   {54, 57},   {60, 63},   {68, 71},   {73, 73},
    {77, 77},   {81, 81},   {85, 88},   {91, 94},   {99, 102},  {125, 128}, {131, 132}, {136, 140},
    {142, 142}, {145, 146}, {151, 152}, {154, 154}, {160, 160}, {163, 164}, {167, 168}, {173, 174},
    {177, 178}, {181, 184}, {187, 188}, {190, 190}, {211, 214}, {217, 220}, {223, 226}, {229, 232},
    {237, 240}, {243, 244}, {247, 248}, {250, 251}, {253, 254}, {257, 258},
};
constexpr TechniqueCategoryRange kSceneCopy[] = {{29, 32}, {34, 45}, {121, 124}, {133, 142}};

std::atomic<uint32_t> s_depthReading[kTechniqueCategoryWords];
std::atomic<uint32_t> s_sceneCopy[kTechniqueCategoryWords];

// The techniques that draw (0 and those past the last fall to the default
// routine).
constexpr TechniqueCategoryRange kDrawing[] = {{1, 258}};
static_assert(kDrawing[0].last < static_cast<int32_t>(32 * kDrawKindMaskWords), "every kind has a mask bit");

// Sets the bits of `ranges` in `words` (every range lies below 32 * count).
template <size_t N>
void SetRanges(uint32_t* words, const TechniqueCategoryRange (&ranges)[N])
{
    for (const TechniqueCategoryRange& range : ranges) {
        for (int32_t t = range.first; t <= range.last; ++t)
            words[t >> 5] |= 1u << (t & 31);
    }
}

template <size_t N>
void Fill(std::atomic<uint32_t> (&set)[kTechniqueCategoryWords], const TechniqueCategoryRange (&ranges)[N])
{
    uint32_t words[kTechniqueCategoryWords] = {};
    SetRanges(words, ranges);
    for (uint32_t n = 0; n < kTechniqueCategoryWords; ++n)
        set[n].store(words[n], std::memory_order_relaxed);
}

bool InSet(const std::atomic<uint32_t> (&set)[kTechniqueCategoryWords], int32_t technique)
{
    if (technique < 0 || technique >= static_cast<int32_t>(32 * kTechniqueCategoryWords))
        return false;
    return ((set[technique >> 5].load(std::memory_order_relaxed) >> (technique & 31)) & 1) != 0;
}

}  // namespace

void InitTechniqueCategories()
{
    Fill(s_depthReading, kDepthReading);
    Fill(s_sceneCopy, kSceneCopy);
}

bool IsDepthReadingTechnique(int32_t technique)
{
    return InSet(s_depthReading, technique);
}

bool IsSceneCopyTechnique(int32_t technique)
{
    return InSet(s_sceneCopy, technique);
}

void FillDrawKindMasks(uint32_t masks[kDrawKindMaskCount][kDrawKindMaskWords])
{
    for (uint32_t c = 0; c < kDrawKindMaskCount; ++c) {
        for (uint32_t w = 0; w < kDrawKindMaskWords; ++w)
            masks[c][w] = 0;
    }
    SetRanges(masks[kDrawKindsDepthReading], kDepthReading);
    SetRanges(masks[kDrawKindsSceneCopy], kSceneCopy);
    uint32_t* plain = masks[kDrawKindsPlain];
    SetRanges(plain, kDrawing);
    for (uint32_t w = 0; w < kDrawKindMaskWords; ++w)
        plain[w] &= ~(masks[kDrawKindsDepthReading][w] | masks[kDrawKindsSceneCopy][w]);
}

}  // namespace qmgl
