#include "qmgl/scl/layout_usage.h"

#include <atomic>

namespace qmgl::scl {
namespace {

constexpr auto kTextUsageCount = static_cast<uint32_t>(TextUsage::kCount);

// Named relaxed counts; an index past them counts nothing and reads 0.
template <uint32_t N>
struct NamedCounts {
    std::atomic<uint64_t> counts[N];
    const char* const (&names)[N];

    void Add(uint32_t index)
    {
        if (index < N)
            counts[index].fetch_add(1, std::memory_order_relaxed);
    }
    uint64_t Get(uint32_t index) const { return index < N ? counts[index].load(std::memory_order_relaxed) : 0; }
    const char* Name(uint32_t index) const { return index < N ? names[index] : ""; }
    void Reset()
    {
        for (std::atomic<uint64_t>& count : counts)
            count.store(0, std::memory_order_relaxed);
    }
};

constexpr const char* kAnimatedValueNames[kAnimatedValueKinds] = {
    "transform",  "size",       "material", "vertex colour", "texture transform", "texture pattern",
    "visibility", "colour set", "effect",   "filter",        "pair value",
};

constexpr const char* kTextUsageNames[kTextUsageCount] = {
    "laid out",         "line breaks",     "wrapped lines", "words kept whole", "characters carried", "colour commands",
    "aligned spans",    "ruby spans",      "background spans", "shadow passes", "outline passes",
    "fit or scroll checks",
};

NamedCounts<kAnimatedValueKinds> g_animatedValues{{}, kAnimatedValueNames};
NamedCounts<kTextUsageCount> g_textUsage{{}, kTextUsageNames};

}  // namespace

void CountAnimatedValue(int32_t category)
{
    if (category >= 0)
        g_animatedValues.Add(static_cast<uint32_t>(category));
}

uint64_t GetAnimatedValues(uint32_t kind)
{
    return g_animatedValues.Get(kind);
}

const char* AnimatedValueKindName(uint32_t kind)
{
    return g_animatedValues.Name(kind);
}

void CountTextUsage(TextUsage what)
{
    g_textUsage.Add(static_cast<uint32_t>(what));
}

uint64_t GetTextUsage(TextUsage what)
{
    return g_textUsage.Get(static_cast<uint32_t>(what));
}

const char* TextUsageName(TextUsage what)
{
    return g_textUsage.Name(static_cast<uint32_t>(what));
}

void ResetLayoutUsage()
{
    g_animatedValues.Reset();
    g_textUsage.Reset();
}

}  // namespace qmgl::scl
