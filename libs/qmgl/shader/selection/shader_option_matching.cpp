// The scoring rules of the option dimensions. Scores are 32-bit words built
// by shifting differences into fields of different weight: a difference in a
// higher field outweighs any sum in the lower ones. Arithmetic wraps as
// 32-bit words (never as signed overflow); the render-state hard score and
// the option-mask score compare as signed words, the others as unsigned.
#include <cstring>

#include "qmgl/shader/shader_options.h"

namespace qmgl {
namespace {

// |a - b| of two words as a wrapping 32-bit word.
uint32_t Distance(int64_t a, int64_t b) { return static_cast<uint32_t>(a > b ? a - b : b - a); }

template <class Entry>
Entry EntryAt(const uint8_t* table, uint32_t index)
{
    Entry entry;
    std::memcpy(&entry, table + static_cast<uint64_t>(index) * sizeof(Entry), sizeof(Entry));
    return entry;
}

// The first entry with the smallest score; a zero score stops the walk.
template <class Entry, class Key, class Score>
int32_t MatchSmallest(const uint8_t* table, uint32_t count, const Key& key, bool* exact, Score score)
{
    int32_t best = -1;
    uint32_t bestScore = 0;
    *exact = false;
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t s = score(EntryAt<Entry>(table, n), key);
        if (best < 0 || s < bestScore) {
            best = static_cast<int32_t>(n);
            bestScore = s;
        }
        if (s == 0) {
            *exact = true;
            break;
        }
    }
    return best;
}

}  // namespace

void ScoreRenderState(const S_RENDER_STATE_OPTION& e, const S_RENDER_STATE_OPTION& k, int32_t* hard, int32_t* soft)
{
    const uint32_t m = k.flags & 0xF77FF;
    uint32_t r = (e.flags & ~m) != 0 ? 1 : 0;
    const uint32_t missing = m & ~e.flags;
    uint32_t o = ((missing >> 7) & 1) + ((missing & ~0x80u) << 16);
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t en = e.lightCounts[n];
        const uint32_t kn = k.lightCounts[n];
        const bool allowed = (e.flags >> n & 1) != 0;
        if (en < kn)
            o += (kn - en) << 8;
        else if (allowed)
            r += en - kn;
        else
            o += (en - kn) << 4;
    }
    if (k.fogMode == 0) {
        r += Distance(e.fogMode, 0);
    } else {
        if (!(e.fogMode == 5 && k.fogMode != 4 && k.fogMode != 7))
            o += Distance(e.fogMode, k.fogMode);
        o += Distance(e.fogVariant, k.fogVariant);
    }
    o += Distance(k.lightSelection, e.lightSelection) << 12;
    const int32_t e8 = e.shadowWord;
    const int32_t k8 = k.shadowWord;
    if ((e.flags & 0x100) == 0) {
        o += Distance(k8, e8);
    } else if (k8 >= 7 && e8 >= 7 && k8 != e8) {
        o += Distance(k8, e8);
    } else if (e8 < k8) {
        o += static_cast<uint32_t>(k8) - static_cast<uint32_t>(e8);
    } else if ((k8 & 4) != 0 && e8 > 7) {
        // A jitter-sampling key against a richer shadow entry lowers the score.
        o += static_cast<uint32_t>(k8) - static_cast<uint32_t>(e8);
    } else {
        r += Distance(k8, e8);
    }
    if (k8 != 0) {
        o += Distance(k.shadowMode, e.shadowMode) << 12;
        if (!(e.shadowKind == 5 && k.shadowKind != 2))
            o += Distance(k.shadowKind, e.shadowKind) << 8;
    }
    *hard = static_cast<int32_t>(o);
    *soft = static_cast<int32_t>(r);
}

uint32_t ScoreSkinning(const S_SKINNING_OPTION& e, const S_SKINNING_OPTION& k)
{
    const uint32_t k0 = k.flags & 0x1D;
    uint32_t s = (k0 - (e.flags & k0)) << 16;
    const uint32_t e1 = e.counts[0], e2 = e.counts[1], e3 = e.counts[2];
    const uint32_t k1 = k.counts[0], k2 = k.counts[1], k3 = k.counts[2];
    if ((e.flags & 4) == 0 && (e2 != 0) != (k2 != 0))
        s += e2 + k2 == 1 ? 1 : 0x10000;
    if ((k.flags & 0x20) == 0 && (e.flags & 0x20) != 0)
        s += 0x10000;
    const uint32_t kMax = k1 + 1 > k2 ? k1 + 1 : k2;
    const uint32_t eMax = e1 + 1 > e2 ? e1 + 1 : e2;
    if ((k.flags & 0xC0) != (e.flags & 0xC0))
        s += 0x1000000;
    if (kMax > eMax)
        s += (kMax - eMax) << 12;
    if ((e.flags & 1) == 0)
        s += Distance(e1, k1);
    if (e3 < k3)
        s += e3 == 0 ? 0x1000000 : (k3 - e3) << 16;
    else if (k3 == 0 && e3 != 0)
        s += 0x1000000;
    return s;
}

uint32_t ScoreInputFormat(const S_INPUT_FORMAT_OPTION& e, const S_INPUT_FORMAT_OPTION& k, bool* exact)
{
    const uint32_t g = k.flags & 0xF;
    uint32_t h = ((g - (e.flags & g)) << 16) + (k.value ^ e.value);
    *exact = h == 0;
    if (h == 0)
        return 0;
    uint32_t forgiven = 0;
    for (uint32_t n = 0; n < 4; ++n) {
        const uint32_t group = 0xFu << (4 * n);
        if ((e.flags >> n & 1) == 0 || (h & group) == 0)
            continue;
        h &= ~(e.value & group);
        if ((h & group) == 0)
            ++forgiven;
    }
    *exact = h == 0;
    return (h != 0 ? 4 * h : 0) + forgiven;
}

uint32_t ScoreTextureLayout(const S_TEXTURE_LAYOUT_OPTION& e, const S_TEXTURE_LAYOUT_OPTION& k)
{
    uint32_t m = k.flags & (0xF7F | ((k.flags & 0x20) << 2));
    if ((m & 0x60) == 0)
        m &= ~0x10u;
    if ((m & 0x200) != 0)
        m |= 0x8;
    uint32_t s = (m - (e.flags & m)) << 16;
    if (s != 0 && (m & 0x40) != 0) {
        const uint32_t rest = m & ~0x40u;
        if ((e.flags & (rest | 0x100)) == (rest | 0x100))
            s = 1;
        else if ((e.flags & (rest | 0x20)) == (rest | 0x20))
            s = 2;
    }
    if ((e.flags & 0x10) == 0)
        s += ((((~e.flags >> 2) & 0x40) | 0x20) & (e.flags ^ m)) << 16;
    const uint32_t e1 = e.stageCount;
    const uint32_t k1 = k.stageCount;
    if ((e.flags & 1) != 0)
        s += e1 < k1 ? (k1 - e1) << 4 : e1 - k1;
    else
        s += Distance(k1, e1) << 4;
    if (k1 != 0 && e1 != 0) {
        const auto eb0 = static_cast<uint16_t>(e.pairs[0][1]);
        const auto kb0 = static_cast<uint16_t>(k.pairs[0][1]);
        if (eb0 == 0) {
            if (kb0 != 0)
                s += 16;
        } else if ((e.flags & 0x102) == 0 && eb0 != kb0) {
            s += 4;
        }
        if ((e.flags & 2) == 0 && k1 > 1) {
            // A key names at most the eight stages an entry holds.
            const uint32_t stages = k1 < kLayoutStages ? k1 : kLayoutStages;
            for (uint32_t i = 1; i < stages; ++i)
                s += (Distance(k.pairs[i][0], e.pairs[i][0]) + Distance(k.pairs[i][1], e.pairs[i][1])) << 4;
        }
    }
    if ((m & 0x20) != 0 && ((e.flags ^ m) & 0x80) != 0)
        s += 1;
    if ((m & 0x800) == 0 && (e.flags & 0x800) != 0)
        s += 1;
    return s;
}

uint32_t ScoreVariation(const S_VARIATION_OPTION& e, const S_VARIATION_OPTION& k)
{
    return (Distance(e.codes[0], k.codes[0]) * 256 + Distance(e.codes[1], k.codes[1])) * 256 +
           Distance(e.codes[2], k.codes[2]);
}

int32_t MatchRenderState(const uint8_t* table, uint32_t count, const S_RENDER_STATE_OPTION& key, bool* exact)
{
    int32_t best = -1;
    int32_t bestHard = 0;
    int32_t bestSoft = 0;
    *exact = false;
    for (uint32_t n = 0; n < count; ++n) {
        int32_t hard = 0;
        int32_t soft = 0;
        ScoreRenderState(EntryAt<S_RENDER_STATE_OPTION>(table, n), key, &hard, &soft);
        // Among compatible entries (hard 0) the smallest soft score wins;
        // an entry below 0 still replaces a compatible one.
        const bool better = best < 0 || hard < bestHard || (hard == 0 && bestHard == 0 && soft < bestSoft);
        if (better) {
            best = static_cast<int32_t>(n);
            bestHard = hard;
            bestSoft = soft;
        }
        if (hard == 0) {
            *exact = true;
            if (better && soft == 0)
                break;
        }
    }
    return best;
}

int32_t MatchOptionMask(const uint8_t* table, uint32_t count, uint32_t key, bool* exact)
{
    const uint32_t m = key & kOptionMaskBits;
    int32_t best = -1;
    int32_t bestScore = 0;
    *exact = false;
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t entry = EntryAt<uint32_t>(table, n);
        if (entry == m) {
            *exact = true;
            return static_cast<int32_t>(n);
        }
        const auto score = static_cast<int32_t>(m ^ entry);
        if (best < 0 || score < bestScore) {
            best = static_cast<int32_t>(n);
            bestScore = score;
        }
    }
    return best;
}

int32_t MatchSkinning(const uint8_t* table, uint32_t count, const S_SKINNING_OPTION& key, bool* exact)
{
    return MatchSmallest<S_SKINNING_OPTION>(table, count, key, exact, ScoreSkinning);
}

int32_t MatchInputFormat(const uint8_t* table, uint32_t count, const S_INPUT_FORMAT_OPTION& key, bool* exact)
{
    int32_t best = -1;
    uint32_t bestScore = 0;
    *exact = false;
    for (uint32_t n = 0; n < count; ++n) {
        bool entryExact = false;
        const uint32_t score = ScoreInputFormat(EntryAt<S_INPUT_FORMAT_OPTION>(table, n), key, &entryExact);
        if (best < 0 || score < bestScore) {
            best = static_cast<int32_t>(n);
            bestScore = score;
        }
        if (entryExact)
            *exact = true;
        if (score == 0)
            break;
    }
    return best;
}

int32_t MatchTextureLayout(const uint8_t* table, uint32_t count, const S_TEXTURE_LAYOUT_OPTION& key, bool* exact)
{
    // A near match below 16 counts as acceptable.
    constexpr uint32_t kAcceptableScore = 16;
    int32_t best = -1;
    uint32_t bestScore = 0;
    *exact = false;
    for (uint32_t n = 0; n < count; ++n) {
        const uint32_t score = ScoreTextureLayout(EntryAt<S_TEXTURE_LAYOUT_OPTION>(table, n), key);
        if (score == 0) {
            *exact = true;
            return static_cast<int32_t>(n);
        }
        if (best < 0 || score < bestScore) {
            best = static_cast<int32_t>(n);
            bestScore = score;
            *exact = score < kAcceptableScore;
        }
    }
    return best;
}

int32_t MatchVariation(const uint8_t* table, uint32_t count, const S_VARIATION_OPTION& key, bool* exact)
{
    return MatchSmallest<S_VARIATION_OPTION>(table, count, key, exact, ScoreVariation);
}

}  // namespace qmgl
