// The text writer on a test font, checked on the command lists it writes:
// wraps, the line-start rule, words kept whole, hyphen points, boxes, and
// the tagged spans that Finish resolves.
#include "qmgl/scl/text/text_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/container/scl_list.h"
#include "qmgl/scl/text/text_metrics.h"
#include "qmgl/scl/text/text_spans.h"
#include "support/recording_allocator.h"
#include "text_font_fixture.h"

namespace {

using namespace qmgl::scl;

struct TextWriterLeakCheck {
    testsupport::RecordingAllocator* allocator;
    ~TextWriterLeakCheck() { EXPECT_EQ(allocator->LiveCount(), 0); }
};

struct TextWriterWriterRig {
    testsupport::RecordingAllocator allocator;
    TextWriterLeakCheck leaks{&allocator};
    CAllocatorHolder* holder = CAllocatorHolder::Create(&allocator, &allocator);
    CN1GFont* font = texttest::LoadTestFont(&allocator);
    prvt::S_SCL_ARRAY_EX<char16_t> noStart, dropAtStart, noEnd, hanging;
    prvt::S_SCL_LIST_EX<S_TEXT_COMMAND> commands;
    prvt::S_SCL_ARRAY_EX<uint8_t> payload;
    CTextWriter* writer = CTextWriter::Create(&allocator);

    explicit TextWriterWriterRig(S_TEXT_PARAM param = {}, int32_t boxWidth = 100)
    {
        for (auto* list : {&noStart, &dropAtStart, &noEnd, &hanging}) {
            list->SetAllocator(holder);
            list->Reserve(8);
        }
        // A space may neither begin a line nor be carried: it is dropped there.
        noStart.Add(u' ');
        noStart.Add(u',');
        dropAtStart.Add(u' ');
        noEnd.Add(u'(');
        commands.SetHolder(holder);
        commands.Reserve(64);
        payload.SetAllocator(holder);
        payload.Reserve(64);
        EXPECT_TRUE(writer->Init(holder, font, &noStart, &dropAtStart, &noEnd, &hanging));
        writer->SetOutput(&commands, &payload);
        writer->SetParameters(param);
        writer->SetBox(boxWidth, 100);
        writer->Begin();
    }
    ~TextWriterWriterRig()
    {
        CTextWriter::Delete(writer, &allocator);
        commands.Release();
        commands.SetHolder(nullptr);
        payload.Release();
        for (auto* list : {&noStart, &dropAtStart, &noEnd, &hanging})
            list->Release();
        font->ReleaseReference();
        CAllocatorHolder::Drop(holder);
    }
    // '|' is a hyphen point, '\n' a forced break.
    bool Write(const std::u16string& text)
    {
        for (char16_t c : text) {
            const bool ok = c == u'|' ? writer->HyphenPoint(-1) : c == u'\n' ? writer->NewLine(true)
                                                                              : writer->PutChar(c, -1);
            if (!ok)
                return false;
        }
        return true;
    }
    // The command list as text: characters as themselves, kind 1 as '/',
    // any other kind as {kind}.
    std::u16string Text() const
    {
        std::u16string text;
        for (uint32_t n = 0; n < commands.GetCount(); ++n) {
            const S_TEXT_COMMAND* command = commands.At(n);
            if (command->kind == kTextCharacter)
                text += static_cast<char16_t>(command->character.code);
            else if (command->kind == kTextNewLine)
                text += u'/';
            else
                for (char c : "{" + std::to_string(command->kind) + "}")
                    text += static_cast<char16_t>(c);
        }
        return text;
    }
};

S_TEXT_PARAM TextWriterParam(int32_t wrapMode, int32_t rules)
{
    S_TEXT_PARAM param;
    param.wrapMode = wrapMode;
    param.ruleSwitches = rules;
    return param;
}

TEST(TextWriter, BreaksLinesByTheRules)
{
    struct Case {
        const char* name;
        int32_t wrapMode;
        int32_t rules;
        int32_t boxWidth;
        std::u16string text;
        bool ok;
        std::u16string commands;
        int32_t status;
    };
    const Case cases[] = {
        {"a wrap", 0, 0, 30, u"abcd", true, u"abc/d", 1},
        {"a space of lists A and B vanishes at a wrapped line start", 0, kRuleLineStart, 30, u"abc def", true,
         u"abc/def", 3},
        {"after a forced break it stays", 0, kRuleLineStart, 40, u"abc\n def", true, u"abc/ def", 0},
        {"a no-start character takes the one before it along", 0, kRuleLineStart, 30, u"abc,d", true, u"ab/c,d",
         2},
        {"the break moves back past a no-end character", 0, kRuleLineEnd, 30, u"ab(c", true, u"ab/(c", 4},
        {"a word moves whole", 1, 0, 40, u"ab cde", true, u"ab /cde", 5},
        {"a number moves whole", 0, kRuleKeepNumbers, 40, u"ab 123", true, u"ab /123", 6},
        {"an over-long word fails under keep-words", 1, 0, 30, u"abcd", false, u"", 5},
        {"a hyphen point breaks with '-'", 1, 0, 50, u"abc|def", true, u"abc-/def", 5},
        {"an unused hyphen point leaves nothing", 1, 0, 100, u"abc|def", true, u"abcdef", 0},
        {"a character wider than the box fails", 0, 0, 5, u"a", false, u"", 0},
    };
    for (const Case& c : cases) {
        TextWriterWriterRig r(TextWriterParam(c.wrapMode, c.rules), c.boxWidth);
        EXPECT_EQ(r.Write(c.text), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(r.Text(), c.commands) << c.name;
        }
        EXPECT_EQ(r.writer->GetStatus(), c.status) << c.name;
        r.writer->Finish(true);
        EXPECT_FALSE(r.writer->IsBusy());
    }
}

// The commands as bytes and the lines as laid out, after Finish.
struct WriterOutcome {
    std::vector<uint8_t> commands;
    std::vector<std::vector<int32_t>> lines;  // count, width, advance total, height, extra above, x, y
    bool operator==(const WriterOutcome&) const = default;
};

WriterOutcome FinishedOutcome(TextWriterWriterRig& r)
{
    r.writer->Finish(false);
    WriterOutcome outcome;
    for (uint32_t n = 0; n < r.commands.GetCount(); ++n) {
        const auto* raw = reinterpret_cast<const uint8_t*>(r.commands.At(n));
        outcome.commands.insert(outcome.commands.end(), raw, raw + sizeof(S_TEXT_COMMAND));
    }
    const CTextLayoutEngine& engine = r.writer->GetEngine();
    for (uint32_t n = 0; n < engine.GetLineCount(); ++n) {
        const S_TEXT_LINE* line = engine.GetLine(n);
        outcome.lines.push_back(
            {line->count, line->width, line->advanceTotal, line->height, line->extraAbove, line->x, line->y});
    }
    return outcome;
}

// A retry takes commands back (from the output, and ghosts from the private
// copy) and replays them after a break made elsewhere: what it leaves must
// be what a text with that break written in from the start leaves, after
// each kind of retry, also one that takes back and replays a ghost (a space
// dropped at a wrapped line's start, which a carried character then
// follows down and which is shown there) and a hyphen point's ghost.
TEST(TextWriter, ARetryLeavesWhatATextBrokenThereFromTheStartLeaves)
{
    struct Case {
        const char* name;
        int32_t wrapMode;
        int32_t rules;
        int32_t boxWidth;
        std::u16string text;
        std::u16string broken;  // '/' an unforced break written in
        uint32_t ghosts;        // left in the private copy besides the shown commands
    };
    const Case cases[] = {
        {"a wrap", 0, 0, 30, u"abcd", u"abc/d", 0},
        {"a carried character", 0, kRuleLineStart, 30, u"abc,d", u"ab/c,d", 0},
        {"a carry over a dropped space", 0, kRuleLineStart, 100, u"abcdefghij ,k", u"abcdefghi/j ,k", 0},
        {"a break moved back", 0, kRuleLineEnd, 30, u"ab(c", u"ab/(c", 0},
        {"a word moved whole", 1, 0, 40, u"ab cde", u"ab /cde", 0},
        {"a number moved whole", 0, kRuleKeepNumbers, 40, u"ab 123", u"ab /123", 0},
        {"a word broken at its hyphen point", 1, 0, 50, u"abc|def", u"abc-/def", 0},
        {"a word moved past an unused hyphen point", 1, 0, 80, u"ab c|d efghi", u"ab c|d /efghi", 1},
        {"two words moved in a row", 1, 0, 40, u"ab cd ef", u"ab /cd /ef", 0},
    };
    for (const Case& c : cases) {
        TextWriterWriterRig retried(TextWriterParam(c.wrapMode, c.rules), c.boxWidth);
        ASSERT_TRUE(retried.Write(c.text)) << c.name;
        ASSERT_NE(retried.writer->GetStatus(), 0) << c.name;

        TextWriterWriterRig fresh(TextWriterParam(c.wrapMode, c.rules), c.boxWidth);
        size_t from = 0;
        for (size_t at = c.broken.find(u'/'); at != std::u16string::npos; at = c.broken.find(u'/', from)) {
            ASSERT_TRUE(fresh.Write(c.broken.substr(from, at - from))) << c.name;
            ASSERT_TRUE(fresh.writer->NewLine(false)) << c.name;
            from = at + 1;
        }
        ASSERT_TRUE(fresh.Write(c.broken.substr(from))) << c.name;
        EXPECT_EQ(fresh.writer->GetStatus(), 0) << c.name;  // no retry there

        EXPECT_EQ(retried.Text(), fresh.Text()) << c.name;
        EXPECT_EQ(retried.writer->GetPrivateCount(), retried.commands.GetCount() + c.ghosts) << c.name;
        EXPECT_EQ(FinishedOutcome(retried), FinishedOutcome(fresh)) << c.name;
    }
}

TEST(TextWriter, FontIndicesStayBelowTheSubFontCount)
{
    S_TEXT_PARAM param;
    param.fontIndex = 200;
    TextWriterWriterRig r(param);
    EXPECT_EQ(r.writer->GetCurrentFont(), 1);
    ASSERT_TRUE(r.writer->SetFont(0));
    ASSERT_TRUE(r.Write(u"a"));
    ASSERT_TRUE(r.writer->SetFont(9));
    ASSERT_TRUE(r.Write(u"b"));
    ASSERT_TRUE(r.writer->ResetFont());
    ASSERT_TRUE(r.Write(u"c"));
    std::vector<int32_t> fonts;
    for (uint32_t n = 0; n < r.commands.GetCount(); ++n)
        if (r.commands.At(n)->kind == kTextCharacter)
            fonts.push_back(r.commands.At(n)->character.font);
    EXPECT_EQ(fonts, (std::vector<int32_t>{0, 1, 1}));
    // Sub-font 1 advances 20: "a" + "b" + "c" = 10 + 20 + 20.
    EXPECT_EQ(r.writer->GetEngine().MeasureLine(), 50);
}

TEST(TextWriter, CommandsMirrorAndSurviveABacktrack)
{
    // The box is scaled once, when first placed: a replay keeps its size.
    for (const bool halved : {false, true}) {
        TextWriterWriterRig r(TextWriterParam(1, 0), 40);
        if (halved)
            r.writer->SetSecondScale(0.5f, true);
        ASSERT_TRUE(r.Write(u"ab c"));
        ASSERT_TRUE(r.writer->SetColor(0xFF0000FF));
        ASSERT_TRUE(r.Write(u"d"));
        const int16_t icon[2] = {static_cast<int16_t>(halved ? 12 : 6), static_cast<int16_t>(halved ? 60 : 30)};
        ASSERT_TRUE(r.writer->PutBox(77, icon, 0, true));
        ASSERT_TRUE(r.Write(u"e"));  // "cd", the colour and the box move down with the word
        EXPECT_EQ(r.Text(), u"ab /c{6}d{14}e") << halved;
        EXPECT_EQ(r.writer->GetStatus(), 5);
        const S_TEXT_COMMAND* box = r.commands.At(r.commands.GetCount() - 2);
        EXPECT_EQ(box->box.callback, 77u);
        EXPECT_EQ(box->box.width, 6) << halved;
        EXPECT_EQ(box->box.height, 30) << halved;
        EXPECT_EQ(box->box.flags, 1u);
        EXPECT_EQ(r.writer->GetColours()[2], 0xFF0000FFu);
        r.writer->Finish(false);
        ASSERT_EQ(r.writer->GetEngine().GetLineCount(), 2u);
        EXPECT_EQ(r.writer->GetEngine().GetLine(1)->height, 34);  // the box: 30 - 16 + 16 + 4
        EXPECT_EQ(r.writer->GetEngine().GetLine(1)->advanceTotal, 6);
    }
}

// Whatever the text and the rules, the commands and the engine's lines agree:
// one kind 1 per line break, one kind 0 per character on a line.
TEST(TextWriter, CommandsAndLinesAgreeOnRandomTexts)
{
    const std::u16string alphabet = u"ab 12,(-\u00A0|";
    uint32_t seed = 12345;
    const auto next = [&seed](uint32_t range) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    int placed = 0;
    for (int round = 0; round < 120; ++round) {
        const int32_t wrapMode = static_cast<int32_t>(next(3));
        const int32_t rules = static_cast<int32_t>(next(32));
        TextWriterWriterRig r(TextWriterParam(wrapMode, rules), 20 + static_cast<int32_t>(next(60)));
        std::u16string text;
        for (uint32_t n = 0, length = 1 + next(40); n < length; ++n)
            text += alphabet[next(static_cast<uint32_t>(alphabet.size()))];
        if (!r.Write(text))
            continue;  // a refused text only has to leave nothing behind
        r.writer->Finish(false);
        uint32_t breaks = 0, characters = 0, lineCharacters = 0;
        for (uint32_t n = 0; n < r.commands.GetCount(); ++n) {
            breaks += r.commands.At(n)->kind == kTextNewLine;
            characters += r.commands.At(n)->kind == kTextCharacter;
        }
        const CTextLayoutEngine& engine = r.writer->GetEngine();
        for (uint32_t n = 0; n < engine.GetLineCount(); ++n)
            lineCharacters += static_cast<uint32_t>(engine.GetLine(n)->count);
        ASSERT_EQ(engine.GetLineCount(), breaks + 1) << round;
        ASSERT_EQ(lineCharacters, characters) << round;
        ++placed;
    }
    EXPECT_GT(placed, 25);
}

// Each line's width is what the whole-line measure gives for the commands on
// it, and the centred lines stand where those widths put them, through
// words moved whole, a hyphenation, a sub-font switch, an advance, a second
// scale and a scale that truncates per character.
TEST(TextWriter, LineWidthsAndPlacesFollowTheCommandsOnEachLine)
{
    S_TEXT_PARAM param = TextWriterParam(1, 0);
    param.scaleX = 0.55f;
    param.charSpacing = 2;
    param.alignment = 0x10;
    constexpr int32_t kBox = 70;
    TextWriterWriterRig r(param, kBox);
    r.writer->SetSecondScale(0.7f, true);
    ASSERT_TRUE(r.Write(u"ab cd "));
    ASSERT_TRUE(r.writer->SetFont(1));
    ASSERT_TRUE(r.Write(u"efg"));
    ASSERT_TRUE(r.writer->ResetFont());
    ASSERT_TRUE(r.Write(u" hij|klm"));
    ASSERT_TRUE(r.writer->Advance(5));
    ASSERT_TRUE(r.Write(u" no pq"));
    r.writer->Finish(false);

    struct Line {
        std::u16string units;
        std::vector<int32_t> fonts;
        int32_t advances = 0;
    };
    std::vector<Line> lines(1);
    for (uint32_t n = 0; n < r.commands.GetCount(); ++n) {
        const S_TEXT_COMMAND* command = r.commands.At(n);
        if (command->kind == kTextNewLine) {
            lines.emplace_back();
        } else if (command->kind == kTextCharacter) {
            lines.back().units += static_cast<char16_t>(command->character.code);
            lines.back().fonts.push_back(command->character.font);
        } else if (command->kind == kTextAdvance) {
            lines.back().advances += command->advance.width;
        }
    }
    const CTextLayoutEngine& engine = r.writer->GetEngine();
    ASSERT_EQ(engine.GetLineCount(), lines.size());
    std::vector<int32_t> widths, xs;
    for (uint32_t n = 0; n < lines.size(); ++n) {
        std::vector<int32_t> fonts = lines[n].fonts;
        fonts.push_back(0);
        const int32_t width = lines[n].advances + MeasureText(lines[n].units.c_str(), fonts.data(), r.font, 0.55f,
                                                              2, 0.7f, true);
        EXPECT_EQ(engine.GetLine(n)->width, width) << n;
        EXPECT_EQ(engine.GetLine(n)->x, static_cast<int32_t>(0.5f * static_cast<float>(kBox - width))) << n;
        widths.push_back(engine.GetLine(n)->width);
        xs.push_back(engine.GetLine(n)->x);
    }
    // As the writer has always laid this text out.
    EXPECT_EQ(r.Text(), u"ab cd {21}/efg{22} hij-/klm{2} no pq");
    EXPECT_EQ(widths, (std::vector<int32_t>{39, 70, 65}));
    EXPECT_EQ(xs, (std::vector<int32_t>{15, 0, 2}));
}

// A line left open by a failed text is not measured into the next one.
TEST(TextWriter, ANewTextStartsOnAnEmptyLine)
{
    S_TEXT_PARAM param;
    param.alignment = 0x10;
    TextWriterWriterRig r(param, 100);
    ASSERT_TRUE(r.Write(u"abc"));
    ASSERT_TRUE(r.writer->Init(r.holder, r.font, nullptr, nullptr, nullptr, nullptr));
    r.commands.Clear();
    r.writer->SetOutput(&r.commands, &r.payload);
    r.writer->SetParameters(param);
    r.writer->SetBox(100, 100);
    ASSERT_TRUE(r.Write(u"a"));
    r.writer->Finish(false);
    ASSERT_EQ(r.writer->GetEngine().GetLineCount(), 1u);
    EXPECT_EQ(r.writer->GetEngine().GetLine(0)->width, 10);
    EXPECT_EQ(r.writer->GetEngine().GetLine(0)->x, 45);
}

// Init through the same holder keeps the containers' blocks but none of
// their entries: no step, snapshot or mirrored command of the last text.
TEST(TextWriter, InitThroughTheSameHolderStartsWithEmptyHistories)
{
    TextWriterWriterRig r(S_TEXT_PARAM{}, 100);
    ASSERT_TRUE(r.Write(u"abcdefghijklmnop"));
    ASSERT_GT(r.writer->GetPrivateCount(), 0u);
    ASSERT_TRUE(r.writer->Init(r.holder, r.font, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(r.writer->GetPrivateCount(), 0u);
    EXPECT_TRUE(r.writer->GetEngine().IsHistoryEmpty());
    EXPECT_EQ(r.writer->GetEngine().GetLineCount(), 0u);
    EXPECT_EQ(r.writer->GetEngine().GetCount(), 0);
}

// Spans on a box 100 wide; base characters advance 10.
struct SpanRig : TextWriterWriterRig {
    explicit SpanRig(S_TEXT_PARAM param = {}) : TextWriterWriterRig(param, 100) {}
    std::vector<S_TEXT_COMMAND> All() const
    {
        std::vector<S_TEXT_COMMAND> all;
        for (uint32_t n = 0; n < commands.GetCount(); ++n)
            all.push_back(*commands.At(n));
        return all;
    }
};

TEST(TextSpans, RubySpreadsAShortReadingAndCentresALongOne)
{
    struct Case {
        const char* name;
        std::u16string reading;
        float rubyScale;
        std::vector<float> shifts;  // the relative x moves in front of the reading's characters
    };
    const Case cases[] = {
        {"one character: equal gaps around it", u"x", 0.5f, {7.0f}},
        {"two characters: gaps of 10/3 with the fraction carried", u"xy", 0.5f, {3.0f, 3.0f}},
        {"longer than the base: centred, shifted left", u"xyzw", 1.0f, {-10.0f}},
    };
    for (const Case& c : cases) {
        S_TEXT_PARAM param;
        param.rubyScaleX = c.rubyScale;
        SpanRig r(param);
        ASSERT_TRUE(r.writer->BeginTag(kTagRuby, nullptr));
        ASSERT_TRUE(r.Write(u"ab"));
        ASSERT_TRUE(r.writer->EndTagWithText(kTagRuby, c.reading.c_str()));
        r.writer->Finish(true);
        const std::vector<S_TEXT_COMMAND> all = r.All();
        // push, up by the ruby line height, begin ruby, ..., end ruby, pop, then the span.
        ASSERT_GE(all.size(), 5u) << c.name;
        EXPECT_EQ(all[0].kind, kTextPushPosition);
        EXPECT_EQ(all[1].kind, kTextSetPosition);
        EXPECT_EQ(all[1].position.relative, 1);
        EXPECT_EQ(all[1].position.y, -16.0f);
        EXPECT_EQ(all[2].kind, kTextBeginRuby);
        std::vector<float> shifts;
        std::u16string reading;
        size_t n = 3;
        for (; all[n].kind != kTextEndRuby; ++n) {
            if (all[n].kind == kTextSetPosition)
                shifts.push_back(all[n].position.x);
            else if (all[n].kind == kTextCharacter)
                reading += static_cast<char16_t>(all[n].character.code);
        }
        EXPECT_EQ(shifts, c.shifts) << c.name;
        EXPECT_EQ(reading, c.reading) << c.name;
        EXPECT_EQ(all[n + 1].kind, kTextPopPosition);
        EXPECT_EQ(all[n + 2].kind, kTextBeginTag);
    }
}

TEST(TextSpans, BackgroundColourNeedsFourComponents)
{
    struct Case {
        const char16_t* text;
        uint32_t colour;
    };
    const Case cases[] = {
        {u"255,0,16,128", 0x801000FFu},
        {u"255,0,16", 0u},
        {u"1,2,3,256", 0u},
        {u"1,2,3,4,5", 0u},
        {u"0012,2,3,4", 0x04030200u | 1u},  // digits past the third are not read
    };
    for (const Case& c : cases) {
        SpanRig r;
        ASSERT_TRUE(r.writer->BeginTag(kTagBackgroundColour, c.text));
        ASSERT_TRUE(r.Write(u"abc"));
        ASSERT_TRUE(r.writer->EndTag(kTagBackgroundColour));
        r.writer->Finish(true);
        const std::vector<S_TEXT_COMMAND> all = r.All();
        ASSERT_EQ(all[0].kind, kTextFillRect);
        EXPECT_EQ(all[0].rect.colour, c.colour);
        EXPECT_EQ(all[0].rect.right, 30);
        EXPECT_EQ(all[0].rect.bottom, 16);
    }
}

TEST(TextSpans, ACentredSpanStartsAtOneXAndThePenReturns)
{
    for (const char16_t* before : {u"a", u"aaaa"}) {
        SpanRig r;
        ASSERT_TRUE(r.Write(before));
        ASSERT_TRUE(r.writer->BeginTag(kTagCenter, nullptr));
        ASSERT_TRUE(r.Write(u"bc"));
        ASSERT_TRUE(r.writer->EndTag(kTagCenter));
        ASSERT_TRUE(r.Write(u"d"));
        r.writer->Finish(true);
        EXPECT_EQ(r.Text(), std::u16string(before) + u"{4}{3}{30}bc{5}{31}d");
        const S_TEXT_COMMAND move = r.All()[std::u16string(before).size() + 1];
        EXPECT_EQ(move.position.x, 40.0f);  // (100 - 20) / 2
        EXPECT_EQ(move.position.xGiven, 1);
        EXPECT_EQ(move.position.yGiven, 0);
        EXPECT_EQ(move.position.relative, 0);
    }
}

TEST(TextSpans, CrossingOrUnopenedTagsStopResolution)
{
    {
        SpanRig r;
        r.writer->BeginTag(kTagLeft, nullptr);
        r.Write(u"a");
        r.writer->BeginTag(kTagRuby, nullptr);
        r.Write(u"b");
        r.writer->EndTag(kTagLeft);
        r.writer->EndTagWithText(kTagRuby, u"x");
        r.writer->Finish(true);
        EXPECT_EQ(r.Text(), u"{30}a{30}b{31}{31}");
    }
    {
        SpanRig r;
        r.writer->BeginTag(kTagRight, nullptr);
        r.Write(u"a");
        r.writer->EndTag(kTagRight);
        r.writer->EndTag(kTagLeft);  // nothing open: the right span is not resolved either
        r.writer->Finish(true);
        EXPECT_EQ(r.Text(), u"{30}a{31}{31}");
    }
    {
        // Nested spans resolve inside out; the user span stays as written.
        SpanRig r;
        r.writer->BeginTag(kTagUser, nullptr);
        r.writer->BeginTag(kTagRight, nullptr);
        r.Write(u"ab");
        r.writer->EndTag(kTagRight);
        r.writer->EndTag(kTagUser);
        r.writer->Finish(true);
        EXPECT_EQ(r.Text(), u"{30}{4}{3}{30}ab{5}{31}{31}");
        EXPECT_EQ(r.All()[2].position.x, 80.0f);
    }
}

}  // namespace
