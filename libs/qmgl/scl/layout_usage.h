// What the layout runtime did with the layouts and texts it was given, for
// the run's statistics: the animated values its panes' curves wrote, by the
// kind of value, and the work of the text path (texts laid out, their line
// breaks and kept words, the colour commands and tag spans resolved, the
// shadow and outline passes drawn, the fit-or-scroll boxes' checks). A route's figures show from these which
// parts of the runtime its content reached.
//
// Thread rules: counted on any thread (relaxed counts); read from any.
#pragma once
#include <cstdint>

namespace qmgl::scl {

// The kinds of animated value, in the order of the property categories
// (layout_values.h).
constexpr uint32_t kAnimatedValueKinds = 11;
void CountAnimatedValue(int32_t category);
uint64_t GetAnimatedValues(uint32_t kind);
// "transform", "size", ..., "pair value"; "" past the kinds.
const char* AnimatedValueKindName(uint32_t kind);

enum class TextUsage : uint32_t {
    kTextsLaidOut,
    kLineBreaks,
    kWrappedLines,
    kWordsKeptWhole,
    kCharactersCarried,
    kColourCommands,
    kAlignedSpans,
    kRubySpans,
    kBackgroundSpans,
    kShadowPasses,
    kOutlinePasses,
    kFitOrScrollChecks,
    kCount,
};
void CountTextUsage(TextUsage what);
uint64_t GetTextUsage(TextUsage what);
// "laid out", "line breaks", ...; "" past the kinds.
const char* TextUsageName(TextUsage what);

// Both tallies back to 0 (tests).
void ResetLayoutUsage();

}  // namespace qmgl::scl
