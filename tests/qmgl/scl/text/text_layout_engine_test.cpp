// The text layout engine, as tables of cases: fitting and wrapping, the
// line-start and keep-whole rules, boxes and line heights, undo, and line
// placement.
#include "qmgl/scl/text/text_layout_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/text/text_metrics.h"
#include "support/recording_allocator.h"
#include "text_font_fixture.h"

namespace {

using namespace qmgl::scl;

// Checks, after every other member is gone, that nothing is left allocated.
struct LeakCheck {
    testsupport::RecordingAllocator* allocator;
    ~LeakCheck() { EXPECT_EQ(allocator->LiveCount(), 0); }
};

struct EngineRig {
    testsupport::RecordingAllocator allocator;
    LeakCheck leaks{&allocator};
    CAllocatorHolder* holder = CAllocatorHolder::Create(&allocator, &allocator);
    CN1GFont* font = texttest::LoadTestFont(&allocator);
    CTextLayoutEngine* engine = new CTextLayoutEngine();
    prvt::S_SCL_ARRAY_EX<char16_t> noStart, dropAtStart, noEnd, hanging;

    explicit EngineRig(S_TEXT_PARAM param = {}, int32_t boxWidth = 100, int32_t boxHeight = 100)
    {
        for (auto* list : {&noStart, &dropAtStart, &noEnd, &hanging}) {
            list->SetAllocator(holder);
            list->Reserve(8);
        }
        EXPECT_TRUE(engine->Init(holder, font));
        engine->SetParameters(param);
        engine->SetBox(boxWidth, boxHeight);
    }
    ~EngineRig()
    {
        delete engine;
        for (auto* list : {&noStart, &dropAtStart, &noEnd, &hanging})
            list->Release();
        font->ReleaseReference();
        CAllocatorHolder::Drop(holder);
    }
    void Rules(const std::u16string& a, const std::u16string& b, const std::u16string& c, const std::u16string& d)
    {
        const std::u16string* texts[] = {&a, &b, &c, &d};
        prvt::S_SCL_ARRAY_EX<char16_t>* lists[] = {&noStart, &dropAtStart, &noEnd, &hanging};
        for (int n = 0; n < 4; ++n)
            for (char16_t ch : *texts[n])
                lists[n]->Add(ch);
        engine->SetBreakRules(&noStart, &dropAtStart, &noEnd, &hanging);
    }
    std::vector<int32_t> Put(const std::u16string& text)
    {
        std::vector<int32_t> results;
        for (char16_t c : text)
            results.push_back(engine->PutChar(c, 0));
        return results;
    }
};

S_TEXT_PARAM Param(int32_t wrapMode = 0, int32_t rules = 0)
{
    S_TEXT_PARAM param;
    param.wrapMode = wrapMode;
    param.ruleSwitches = rules;
    return param;
}

TEST(TextLayoutEngine, ClassifiesDigitsAndWordCharacters)
{
    struct Case {
        char16_t c;
        bool digit;
        bool word;
    };
    const Case cases[] = {{u'0', true, false}, {u'9', true, false}, {u'a', false, true}, {u'Z', false, true},
                          {u'\u00D7', false, true}, {u'\u00F7', false, true}, {u'\u00BF', false, false},
                          {u'\u0410', false, true}, {u'\u052F', false, true}, {u'\u2DE0', false, true},
                          {u'\uA69F', false, true}, {u'"', false, true}, {u'\'', false, true},
                          {u'.', false, true}, {u',', false, false}, {u' ', false, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsDigitChar(c.c), c.digit) << int{c.c};
        EXPECT_EQ(IsWordChar(c.c), c.word) << int{c.c};
    }
}

TEST(TextLayoutEngine, FitsCharactersByWrapMode)
{
    struct Case {
        const char* name;
        int32_t wrapMode;
        int32_t rules;
        int32_t boxWidth;
        std::u16string hanging;
        std::u16string text;
        std::vector<int32_t> results;
    };
    const Case cases[] = {
        {"wraps past the box", 0, 0, 25, u"", u"abc", {0, 0, 1}},
        {"exactly the box fits", 0, 0, 30, u"", u"abc", {0, 0, 0}},
        {"wrap mode 2 only tests the first character", 2, 0, 25, u"", u"abcd", {0, 0, 0, 0}},
        {"a first character wider than the box", 2, 0, 5, u"", u"a", {2}},
        {"hanging characters may pass the reserve", 0, kRuleHanging, 30, u",", u"ab,c", {0, 0, 0, 1}},
        {"the reserve narrows the box for others", 0, kRuleHanging, 30, u",", u"abc", {0, 0, 1}},
        {"hanging is off in wrap mode 2", 2, kRuleHanging, 30, u",", u"abcd", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EngineRig r(Param(c.wrapMode, c.rules), c.boxWidth);
        r.Rules(u"", u"", u"", c.hanging);
        EXPECT_EQ(r.Put(c.text), c.results) << c.name;
    }
}

TEST(TextLayoutEngine, LineStartAndKeepWholeRules)
{
    struct Case {
        const char* name;
        int32_t rules;
        std::u16string first;  // written, then an unforced break (the writer's automatic one)
        bool justWrapped;
        char16_t next;
        int32_t result;
    };
    const Case cases[] = {
        {"no-start character after a wrap: carry", kRuleLineStart, u"ab", true, u',', kPutCarry},
        {"no-start character of list B: dropped", kRuleLineStart, u"ab", true, u' ', kPutDropped},
        {"after a break that was no wrap: placed", kRuleLineStart, u"ab", false, u',', kPutPlaced},
        {"rule off: placed", 0, u"ab", true, u',', kPutPlaced},
        {"U+00A0 at a line start with every rule off", 0, u"ab", false, kNoBreakSpace, kPutCarry},
        {"a word that would be split", kRuleKeepWords, u"ab", false, u'c', kPutKeepWhole},
        {"keep words through wrap mode 1", 0, u"ab", false, u'c', kPutKeepWhole},
        {"a word after a space is fine", kRuleKeepWords, u"a ", false, u'c', kPutPlaced},
        {"a number that would be split", kRuleKeepNumbers, u"12", false, u'3', kPutKeepWhole},
        {"a letter after a number is not", kRuleKeepNumbers, u"12", false, u'c', kPutPlaced},
    };
    for (const Case& c : cases) {
        const bool wrapOne = std::string(c.name).find("wrap mode 1") != std::string::npos;
        EngineRig r(Param(wrapOne ? 1 : 0, c.rules));
        r.Rules(u", ", u" ", u"", u"");
        r.Put(c.first);
        ASSERT_EQ(r.engine->NewLine(false), 0) << c.name;
        if (std::string(c.name).find("word") != std::string::npos || std::string(c.name).find("number") != std::string::npos)
            r.engine->SetRunClass(c.first == u"12" ? kRunDigits : (c.first == u"a " ? kRunNone : kRunWord));
        r.engine->SetJustWrapped(c.justWrapped);
        EXPECT_EQ(r.engine->PutChar(c.next, 0), c.result) << c.name;
    }
    {
        // U+00A0 in list B: dropped instead of carried.
        EngineRig r;
        r.Rules(u",", u"\u00A0", u"", u"");
        r.Put(u"ab");
        ASSERT_EQ(r.engine->NewLine(false), 0);
        EXPECT_EQ(r.engine->PutChar(kNoBreakSpace, 0), kPutDropped);
    }
    // With list A unset, U+00A0 is an ordinary character.
    EngineRig r;
    r.Put(u"a");
    r.engine->NewLine(true);
    EXPECT_EQ(r.engine->PutChar(kNoBreakSpace, 0), kPutPlaced);
}

TEST(TextLayoutEngine, LinesMayNotEndAfterNoBreakCharacters)
{
    EngineRig r(Param(0, kRuleLineEnd));
    r.Rules(u"", u"", u"(", u"");
    r.Put(u"a\u00A0");
    EXPECT_EQ(r.engine->NewLine(false), kPutNoBreak);
    EXPECT_EQ(r.engine->NewLine(true), kPutPlaced);
    r.Put(u"b(");
    EXPECT_EQ(r.engine->CanBreakAfterLast(), kPutNoBreak);
    EXPECT_EQ(r.engine->NewLine(false), kPutNoBreak);
    r.Put(u"c");
    EXPECT_EQ(r.engine->NewLine(false), kPutPlaced);
    EXPECT_EQ(r.engine->GetLineCount(), 2u);
    EXPECT_EQ(r.engine->GetLine(1)->count, 3);
}

TEST(TextLayoutEngine, BoxesAndTallGlyphsSetTheLineHeight)
{
    struct Case {
        const char* name;
        uint16_t height;
        uint8_t alignment;
        bool affects;
        uint16_t lineHeight;
        uint16_t extraAbove;
    };
    // Reference cell 16, default line height 16.
    const Case cases[] = {
        {"height 0", 0, 0, true, 16, 0},
        {"as tall as the cell", 16, 1, true, 16, 0},
        {"as tall as the cell, bottom", 16, 2, true, 16, 0},
        {"taller, top aligned", 30, 0, true, 34, 0},
        {"taller, centred", 30, 1, true, 27, 11},
        {"taller, bottom aligned", 30, 2, true, 16, 18},
        {"taller, not affecting", 30, 2, false, 16, 0},
    };
    for (const Case& c : cases) {
        EngineRig r;
        ASSERT_TRUE(r.engine->PutBox(8, c.height, c.alignment, c.affects)) << c.name;
        EXPECT_EQ(r.engine->GetLineHeight(), c.lineHeight) << c.name;
        EXPECT_EQ(r.engine->GetExtraAbove(), c.extraAbove) << c.name;
        EXPECT_EQ(r.engine->GetCurrentLine()->advanceTotal, 8) << c.name;
    }
    EngineRig r;
    EXPECT_EQ(r.engine->GetCharHeight(u'a'), 16);
    EXPECT_EQ(r.engine->GetCharHeight(u'\u25A0'), 44);  // 30 + (30 - 16)
    r.Put(u"a\u25A0");
    EXPECT_EQ(r.engine->GetLineHeight(), 44);
    EXPECT_FALSE(r.engine->PutBox(200, 0, 0, true));    // wider than what is left
}

// A placed character raises the line to the font's glyph line height
// (text_metrics.h) whatever the vertical scale and line spacing, or leaves
// the default when the glyph is no taller than the spacing.
TEST(TextLayoutEngine, APlacedGlyphRaisesTheLineToItsMeasuredHeight)
{
    struct Case {
        const char* name;
        float scaleY;
        int16_t lineSpacing;
        uint8_t fixed;
    };
    const Case cases[] = {
        {"unscaled", 1.0f, 0, 0},
        {"unscaled with spacing", 1.0f, 5, 0},
        {"unscaled, negative spacing", 1.0f, -7, 0},
        {"spacing above the glyph", 1.0f, 40, 0},
        {"scaled up", 1.5f, 0, 0},
        {"scaled down with spacing", 0.7f, 3, 0},
        {"fixed line height", 1.0f, 0, 1},
    };
    for (const Case& c : cases) {
        S_TEXT_PARAM param = Param(kWrapNoLimit);
        param.scaleY = c.scaleY;
        param.lineSpacing = c.lineSpacing;
        param.fixedLineHeight = c.fixed;
        EngineRig r(param, 400);
        const S_N1G_GLYPH tall = r.font->GetGlyph(0, u'\u25A0');
        const int32_t measured = GetGlyphLineHeight(r.font, 0, u'\u25A0', c.scaleY, c.lineSpacing);
        const uint16_t expected = c.fixed != 0 || tall.height - tall.top <= c.lineSpacing
                                      ? r.engine->GetDefaultLineHeight()
                                      : static_cast<uint16_t>(measured);
        r.Put(u"a\u25A0a");
        EXPECT_EQ(r.engine->GetCharHeight(u'\u25A0'), expected) << c.name;
        EXPECT_EQ(r.engine->GetLineHeight(), std::max(expected, r.engine->GetDefaultLineHeight())) << c.name;
    }
}

TEST(TextLayoutEngine, UndoTakesStepsBackAcrossLines)
{
    EngineRig r(Param(), 100);
    r.Put(u"ab");
    ASSERT_TRUE(r.engine->Advance(7));
    ASSERT_EQ(r.engine->NewLine(false), 0);
    r.Put(u"\u25A0c");
    EXPECT_EQ(r.engine->GetLineHeight(), 44);

    S_TEXT_LAYOUT_STEP step{};
    ASSERT_TRUE(r.engine->Undo(&step));
    EXPECT_EQ(step.kind, kStepCharacter);
    EXPECT_EQ(step.code, u'c');
    EXPECT_EQ(r.engine->MeasureLine(), 10);
    r.engine->Undo(&step);
    r.engine->Undo(&step);
    EXPECT_EQ(step.kind, kStepLineBreak);
    // The first line is open again, with its characters and advance.
    EXPECT_EQ(r.engine->GetLineCount(), 0u);
    EXPECT_EQ(r.engine->GetCount(), 2);
    EXPECT_EQ(r.engine->GetLastChar(), u'b');
    EXPECT_EQ(r.engine->MeasureLine(), 27);
    r.engine->Undo(&step);
    EXPECT_EQ(step.kind, kStepAdvance);
    EXPECT_EQ(step.width, 7);
    r.engine->Undo(&step);
    r.engine->Undo(&step);
    EXPECT_TRUE(r.engine->IsHistoryEmpty());
    // Everything undone: the line height of a text not begun, the font's.
    EXPECT_EQ(r.engine->GetLineHeight(), r.engine->GetDefaultLineHeight());
    EXPECT_EQ(r.engine->GetDefaultLineHeight(), 16);
    EXPECT_TRUE(r.engine->Undo(&step));  // empty: nothing changes
    EXPECT_EQ(r.engine->GetCount(), 0);
}

// What a layout leaves behind: its finished lines, its open line and the
// state the next step starts from.
struct EngineOutcome {
    std::vector<std::vector<int32_t>> lines;  // count, width, advance total, height, extra above
    std::vector<int32_t> open;                // count, measure, width, advance total
    std::vector<int32_t> state;               // line height, extra above, run class
    std::vector<int32_t> results;             // of the steps the outcome was asked after
    bool operator==(const EngineOutcome&) const = default;
};

// Steps by character: '+' an advance of 7, '#' a centred box 8 x 30 that
// raises the line, '/' an unforced break, '\n' a forced one, '|' a hyphen
// point; any other character is placed (sub-font 0). The results in order.
std::vector<int32_t> RunSteps(CTextLayoutEngine& engine, const std::u16string& steps)
{
    std::vector<int32_t> results;
    for (char16_t c : steps) {
        switch (c) {
        case u'+': results.push_back(engine.Advance(7) ? 0 : -1); break;
        case u'#': results.push_back(engine.PutBox(8, 30, 1, true) ? 0 : -1); break;
        case u'/': results.push_back(engine.NewLine(false)); break;
        case u'\n': results.push_back(engine.NewLine(true)); break;
        case u'|': engine.PushHyphenPoint(); results.push_back(0); break;
        default: results.push_back(engine.PutChar(c, 0)); break;
        }
    }
    return results;
}

EngineOutcome OutcomeOf(const CTextLayoutEngine& engine, std::vector<int32_t> results)
{
    EngineOutcome outcome;
    for (uint32_t n = 0; n < engine.GetLineCount(); ++n) {
        const S_TEXT_LINE* line = engine.GetLine(n);
        outcome.lines.push_back({line->count, line->width, line->advanceTotal, line->height, line->extraAbove});
    }
    const S_TEXT_LINE* current = engine.GetCurrentLine();
    outcome.open = {engine.GetCount(), engine.MeasureLine(), current->width, current->advanceTotal};
    outcome.state = {engine.GetLineHeight(), engine.GetExtraAbove(), engine.GetRunClass()};
    outcome.results = std::move(results);
    return outcome;
}

// Steps taken and then undone leave the layout as if they had never been
// taken: the same lines, open line, heights and run class, and the same
// answers to the steps that follow, after each kind of step, also back to a
// line's start (a fresh line, not one as tall as the line before) and back
// to the text's start (the font's line height, not a fixed seed).
TEST(TextLayoutEngine, UndoneStepsLeaveWhatAFreshLayoutLeaves)
{
    struct Case {
        const char* name;
        int32_t wrapMode;
        std::u16string before;
        std::u16string undone;  // every step here must succeed
        std::u16string after;
    };
    const Case cases[] = {
        {"a character mid-line", 0, u"ab", u"c", u"d/ef"},
        {"a tall character", 0, u"ab", u"\u25A0", u"+/c"},
        {"an advance", 0, u"ab", u"+", u"c/d"},
        {"a box that raises the line", 0, u"ab", u"#", u"+/cd"},
        {"an unforced break", 0, u"ab\u25A0", u"/", u"cd"},
        {"a forced break keeps the digits' run", 0, u"12", u"\n", u"34"},
        {"a hyphen point", 0, u"ab", u"|", u"c/d"},
        {"a line's first character after a tall line", 0, u"a\u25A0/", u"b", u"+/c"},
        {"a line's first box after a raised line", 0, u"a#/", u"#", u"+/c"},
        {"the text's first character", 0, u"", u"a", u"+/b"},
        {"the text's first box", 0, u"", u"#", u"+/b"},
        {"steps across a break", 0, u"ab", u"c+/#d", u"e/f"},
        {"a break inside a kept word", kWrapKeepWords, u"ab", u"/", u"cd e"},
    };
    for (const Case& c : cases) {
        EngineRig fresh(Param(c.wrapMode), 100);
        RunSteps(*fresh.engine, c.before);
        const EngineOutcome expected = OutcomeOf(*fresh.engine, RunSteps(*fresh.engine, c.after));

        EngineRig r(Param(c.wrapMode), 100);
        RunSteps(*r.engine, c.before);
        for (int32_t result : RunSteps(*r.engine, c.undone))
            ASSERT_EQ(result, 0) << c.name;
        for (size_t n = 0; n < c.undone.size(); ++n)
            ASSERT_TRUE(r.engine->Undo(nullptr)) << c.name;
        EXPECT_EQ(OutcomeOf(*r.engine, RunSteps(*r.engine, c.after)), expected) << c.name;
    }
}

// The test font with '~' a tall glyph as U+25A0 (30 high, 16 above the
// baseline): a character of the first 128 code units that raises the line.
CN1GFont* LoadFontWithATallTilde(qmgl::IMemoryAllocator* allocator)
{
    testsupport::N1GSubFont latin = texttest::LatinSubFont(10);
    testsupport::N1GGlyph tall = testsupport::SolidGlyph(10, 30, 10);
    tall.top = 16;
    latin.map[u'~'] = static_cast<uint16_t>(latin.glyphs.size());
    latin.glyphs.push_back(tall);
    const std::vector<uint8_t> bytes =
        testsupport::N1GWriter().SubFont(latin).SubFont(texttest::LatinSubFont(20)).Build();
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    return LoadN1GFont(&stream, allocator);
}

// The usual character skips the checks whose switches are off; with an
// empty no-line-start list set, every character takes the checked path.
// Both must place alike: widths, heights, run classes and answers.
TEST(TextLayoutEngine, TheQuickPathPlacesAsTheCheckedPathDoes)
{
    struct Case {
        const char* name;
        float scaleY;
        int16_t lineSpacing;
        uint8_t fixedLineHeight;
        int16_t charSpacing;
        int32_t wrapMode;
    };
    const Case cases[] = {
        {"plain", 1.0f, 0, 0, 0, 0},
        {"spacing between characters", 1.0f, 0, 0, 3, 0},
        {"line spacing", 1.0f, 5, 0, 0, 0},
        {"spacing above the glyphs", 1.0f, 40, 0, 0, 0},
        {"scaled heights", 1.5f, 2, 0, 0, 0},
        {"fixed line height", 1.0f, 0, 1, 0, 0},
        {"no width limit", 1.0f, 0, 0, -2, kWrapNoLimit},
    };
    const std::u16string text = u"ab1 2c\u25A0.d/x\u3001y\u00D7z9+\"e'~#f\ngh~0ij,klm/~nopqrstuvwxyz";
    for (const Case& c : cases) {
        S_TEXT_PARAM param = Param(c.wrapMode);
        param.scaleY = c.scaleY;
        param.lineSpacing = c.lineSpacing;
        param.fixedLineHeight = c.fixedLineHeight;
        param.charSpacing = c.charSpacing;
        EngineRig quick, checked;
        for (EngineRig* rig : {&quick, &checked}) {
            rig->font->ReleaseReference();
            rig->font = LoadFontWithATallTilde(&rig->allocator);
            ASSERT_TRUE(rig->engine->Init(rig->holder, rig->font));
            rig->engine->SetParameters(param);
            rig->engine->SetBox(90, 100);
        }
        checked.Rules(u"", u"", u"", u"");
        std::vector<int32_t> quickResults, checkedResults;
        // Wrapped characters go to the next line, as the writer would put them.
        for (char16_t ch : text) {
            for (auto [rig, results] : {std::pair{&quick, &quickResults}, std::pair{&checked, &checkedResults}}) {
                std::vector<int32_t> answer = RunSteps(*rig->engine, std::u16string(1, ch));
                if (answer[0] == kPutWrap) {
                    rig->engine->NewLine(false);
                    answer = RunSteps(*rig->engine, std::u16string(1, ch));
                }
                results->push_back(answer[0]);
            }
            ASSERT_EQ(OutcomeOf(*quick.engine, quickResults), OutcomeOf(*checked.engine, checkedResults))
                << c.name << " at " << static_cast<int32_t>(ch);
        }
        EXPECT_GE(quick.engine->GetLineCount(), 2u) << c.name;
    }
}

TEST(TextLayoutEngine, RefusesThe1025thCodeUnitOfALine)
{
    EngineRig r(Param(kWrapNoLimit), 100);
    for (uint32_t n = 0; n < CTextLayoutEngine::kLineCapacity; ++n)
        ASSERT_EQ(r.engine->PutChar(u'.', 0), kPutPlaced) << n;
    EXPECT_EQ(r.engine->PutChar(u'.', 0), kPutTooWide);
    EXPECT_EQ(r.engine->GetCount(), 1024);
    EXPECT_EQ(r.engine->NewLine(true), 0);
    EXPECT_EQ(r.engine->PutChar(u'.', 0), kPutPlaced);
}

TEST(TextLayoutEngine, AlignsLines)
{
    struct Case {
        const char* name;
        uint8_t alignment;
        uint8_t alignToWidest;
        int32_t boxHeight;
        std::vector<std::pair<int32_t, int32_t>> xy;  // per line
    };
    // Lines "abc" (30), "abcde" (50), "abcde" (50), "a" (10); height 16 each; box 100 wide.
    const Case cases[] = {
        {"top left", 0x00, 0, 100, {{0, 0}, {0, 16}, {0, 32}, {0, 48}}},
        {"centre", 0x10, 0, 100, {{35, 0}, {25, 16}, {25, 32}, {45, 48}}},
        {"right", 0x20, 0, 100, {{69, 0}, {49, 16}, {49, 32}, {89, 48}}},
        {"bottom", 0x02, 0, 100, {{0, 35}, {0, 51}, {0, 67}, {0, 83}}},
        {"middle", 0x01, 0, 100, {{0, 18}, {0, 34}, {0, 50}, {0, 66}}},
        {"middle, taller than the box", 0x01, 0, 20, {{0, -22}, {0, -6}, {0, 10}, {0, 26}}},
        {"right edges follow the first widest line", 0x10, 3, 100, {{45, 0}, {25, 16}, {25, 32}, {65, 48}}},
        {"left edges follow the widest", 0x20, 1, 100, {{49, 0}, {49, 16}, {49, 32}, {49, 48}}},
        {"centres follow the widest", 0x00, 2, 100, {{10, 0}, {0, 16}, {0, 32}, {20, 48}}},
    };
    for (const Case& c : cases) {
        S_TEXT_PARAM param;
        param.alignment = c.alignment;
        param.alignToWidest = c.alignToWidest;
        EngineRig r(param, 100, c.boxHeight);
        for (const char16_t* line : {u"abc", u"abcde", u"abcde", u"a"}) {
            r.Put(line);
            r.engine->NewLine(true);
        }
        r.engine->AlignLines();
        std::vector<std::pair<int32_t, int32_t>> xy;
        for (uint32_t n = 0; n < r.engine->GetLineCount(); ++n)
            xy.emplace_back(r.engine->GetLine(n)->x, r.engine->GetLine(n)->y);
        EXPECT_EQ(xy, c.xy) << c.name;
    }
}

// The line's width is kept step by step; after every step it must equal the
// whole-line measure of the characters on the line, whatever the steps: per
// character truncation of the scale, spacing, the second scale switched
// mid-line, sub-font switches, a sub-font the font lacks, a zero code unit,
// advances, boxes, breaks and undos back across a break.
TEST(TextLayoutEngine, TheKeptWidthIsTheWholeLineMeasureAfterEveryStep)
{
    struct Setting {
        const char* name;
        float scaleX;
        int16_t spacing;
        float secondScale;  // 0: switched off
        int32_t wrapMode;
    };
    const Setting settings[] = {
        {"plain", 1.0f, 0, 0.0f, kWrapNoLimit},
        {"unscaled with spacing", 1.0f, 3, 0.0f, 0},
        {"second scale of one", 1.0f, -2, 1.0f, kWrapNoLimit},
        {"truncating scale and spacing", 0.55f, 3, 0.0f, kWrapNoLimit},
        {"second scale", 0.75f, -1, 0.7f, kWrapNoLimit},
        {"wrapping", 1.3f, 2, 0.9f, 0},
    };
    const char16_t units[] = {u'a', u'b', u'1', u' ', u'\u25A0', u'.', 0};
    const int32_t fonts[] = {0, 0, 0, 1, 1, 5, -1};
    for (const Setting& setting : settings) {
        S_TEXT_PARAM param = Param(setting.wrapMode);
        param.scaleX = setting.scaleX;
        param.charSpacing = setting.spacing;
        EngineRig r(param, 400);
        CTextLayoutEngine& engine = *r.engine;
        float second = setting.secondScale;
        engine.SetSecondScale(second, second != 0.0f);
        // What the line holds, kept by the test: units with their fonts, and
        // the advance total; the finished lines for undos across a break.
        struct Line {
            std::u16string units;
            std::vector<int32_t> fonts;
            int32_t advances = 0;
        };
        std::vector<Line> lines(1);
        const auto measure = [&](const Line& line) {
            std::u16string text = line.units;
            std::vector<int32_t> faces = line.fonts;
            faces.push_back(0);
            return line.advances + MeasureText(text.c_str(), faces.data(), r.font, setting.scaleX, setting.spacing,
                                               second, second != 0.0f);
        };
        uint32_t seed = 99;
        const auto next = [&seed](uint32_t range) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % range;
        };
        int32_t placed = 0, undone = 0, breaksUndone = 0;
        for (int32_t step = 0; step < 3000; ++step) {
            Line& line = lines.back();
            const uint32_t op = next(20);
            if (op < 11) {
                const char16_t c = units[next(7)];
                const int32_t font = fonts[next(7)];
                Line with = line;
                with.units += c;
                with.fonts.push_back(font);
                int32_t tested = 0;
                engine.TestFit(c, font, &tested);
                ASSERT_EQ(tested, measure(with)) << setting.name << " step " << step;
                if (engine.PutChar(c, font) == kPutPlaced) {
                    line = with;
                    ++placed;
                    ASSERT_EQ(engine.GetCurrentLine()->width, static_cast<uint16_t>(measure(line))) << step;
                }
            } else if (op < 13) {
                const int32_t width = 1 + static_cast<int32_t>(next(9));
                if (op == 11 ? engine.Advance(width) : engine.PutBox(static_cast<uint16_t>(width), 20, 1, true))
                    line.advances += width;
            } else if (op == 13) {
                if (engine.NewLine(next(2) == 0) == kPutPlaced)
                    lines.emplace_back();
            } else if (op == 14 && setting.secondScale != 0.0f) {
                second = second == setting.secondScale ? 0.6f : setting.secondScale;
                engine.SetSecondScale(second, true);
            } else {
                S_TEXT_LAYOUT_STEP undo{};
                if (engine.IsHistoryEmpty())
                    continue;
                ASSERT_TRUE(engine.Undo(&undo));
                ++undone;
                if (undo.kind == kStepCharacter && !line.units.empty()) {
                    line.units.pop_back();
                    line.fonts.pop_back();
                } else if (undo.kind == kStepAdvance || undo.kind == kStepBox) {
                    line.advances -= undo.width;
                } else if (undo.kind == kStepLineBreak) {
                    lines.pop_back();
                    ++breaksUndone;
                }
            }
            ASSERT_EQ(engine.MeasureLine(), measure(lines.back())) << setting.name << " step " << step;
            ASSERT_EQ(engine.GetCount(), static_cast<int32_t>(lines.back().units.size())) << step;
        }
        EXPECT_GT(placed, 500) << setting.name;
        EXPECT_GT(undone, 200) << setting.name;
        EXPECT_GT(breaksUndone, 10) << setting.name;
    }
}

// A line left open when a text failed is not measured into the next text.
TEST(TextLayoutEngine, AnOpenLineDoesNotOutliveInit)
{
    EngineRig r;
    r.Put(u"abc");
    ASSERT_TRUE(r.engine->Init(r.holder, r.font));
    r.engine->SetParameters(S_TEXT_PARAM{});
    r.engine->SetBox(100, 100);
    ASSERT_EQ(r.Put(u"a"), std::vector<int32_t>{kPutPlaced});
    EXPECT_EQ(r.engine->MeasureLine(), 10);
    EXPECT_EQ(r.engine->GetCurrentLine()->width, 10);
}

TEST(TextLayoutEngine, MeasuresWithSpacingSecondScaleAndSubFonts)
{
    EngineRig r;
    CN1GFont* font = r.font;
    const int32_t fonts[] = {0, 1, 0, 0};
    struct Case {
        const char* name;
        const char16_t* text;
        float scaleX;
        int32_t spacing;
        float second;
        bool on;
        int32_t width;
    };
    const Case cases[] = {
        {"plain", u"abc", 1.0f, 0, 1.0f, false, 40},
        {"spacing between characters", u"abc", 1.0f, 3, 1.0f, false, 46},
        {"scale truncates per character", u"abc", 0.55f, 0, 1.0f, false, 21},
        {"second scale", u"abc", 1.0f, 0, 0.5f, true, 40},
        {"second scale rounds the sum", u"a", 0.75f, 0, 0.7f, true, 7},
        {"empty", u"", 1.0f, 3, 1.0f, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MeasureText(c.text, fonts, font, c.scaleX, c.spacing, c.second, c.on), c.width) << c.name;
    // A sub-font the font lacks, also -1 as the first index: spacing x 1 - 1.
    for (const std::vector<int32_t>& bad : {std::vector<int32_t>{0, 5}, std::vector<int32_t>{-1, 0},
                                            std::vector<int32_t>{0, -1}})
        EXPECT_EQ(MeasureText(u"ab", bad.data(), font, 1.0f, 3, 1.0f, false), 2) << bad[0] << " " << bad[1];
    EXPECT_EQ(MeasureTextCeil(u"abc", fonts, font, 0.55f, 0, 1.0f, false), 22);
    EXPECT_EQ(GetFontLineHeight(font, 0, 1.5f, 2), 26);
    EXPECT_EQ(GetGlyphLineHeight(font, 0, u'\u25A0', 0.5f, 1), 23);
    EXPECT_EQ(CountTextLines(u"a\r\nb\nc\r"), 4);
    EXPECT_EQ(CountTextLines(u""), 1);
    const uint8_t bytes[] = {0x00, 0x01, 0x02, 0x10, 0x11, 0x12, 0x20, 0x21, 0x22, 0x33};
    const int32_t codes[] = {5, 1, 6, 3, 0, 4, 7, 2, 8, 0};
    for (int n = 0; n < 10; ++n)
        EXPECT_EQ(GetAlignmentCode(bytes[n]), codes[n]) << n;
}

}  // namespace
