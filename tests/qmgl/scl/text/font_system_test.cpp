// The text service on a test font: carets and control codes, line breaks,
// tagged spans through a recording writer, writer fallback, measuring,
// fitting to a width, and eight threads drawing at once.
#include "qmgl/scl/text/font_system.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/container/scl_list.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_layout_engine.h"
#include "qmgl/scl/text/text_writer.h"
#include "support/recording_allocator.h"
#include "text_font_fixture.h"

namespace {

using namespace qmgl::scl;

CN1GFont* LoadCaretFont(qmgl::IMemoryAllocator* allocator)
{
    testsupport::N1GSubFont face = texttest::LatinSubFont(10);
    face.map[u'^'] = static_cast<uint16_t>(face.glyphs.size());
    face.glyphs.push_back(testsupport::SolidGlyph(10, 16, 10));
    const std::vector<uint8_t> bytes =
        testsupport::N1GWriter().SubFont(face).SubFont(texttest::LatinSubFont(20)).Build();
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    return LoadN1GFont(&stream, allocator);
}

// Every call the font system makes on a writer of kind 1.
struct Calls {
    std::vector<std::string> log;
};
Calls* g_calls = nullptr;

std::string Narrow(const char16_t* text)
{
    std::string out;
    for (; text != nullptr && *text != 0; ++text)
        out += static_cast<char>(*text);
    return out;
}

class RecordingWriter final : public CTextWriter {
public:
    bool BeginTag(int32_t tag, const char16_t* text) override
    {
        g_calls->log.push_back("begin " + std::to_string(tag) + " '" + Narrow(text) + "'");
        return CTextWriter::BeginTag(tag, text);
    }
    bool EndTagWithText(int32_t tag, const char16_t* text) override
    {
        g_calls->log.push_back("end " + std::to_string(tag) + " '" + Narrow(text) + "'");
        return CTextWriter::EndTagWithText(tag, text);
    }
    bool EndTag(int32_t tag) override
    {
        g_calls->log.push_back("end " + std::to_string(tag));
        return CTextWriter::EndTag(tag);
    }
    static CTextWriter* Make(qmgl::IMemoryAllocator* allocator)
    {
        void* block = allocator->Allocate(sizeof(RecordingWriter), nullptr);
        return block != nullptr ? new (block) RecordingWriter() : nullptr;
    }
    static void Drop(CTextWriter* writer, qmgl::IMemoryAllocator* allocator)
    {
        writer->~CTextWriter();
        allocator->Free(writer);
    }
};

void RecordCode(CTextWriter*, uint8_t code, const char16_t* payload, void*)
{
    char buffer[8];
    std::snprintf(buffer, sizeof(buffer), "%02X", code);
    g_calls->log.push_back(std::string("code ") + buffer + " '" + Narrow(payload) + "'");
}

struct FontSystemRig {
    testsupport::RecordingAllocator allocator;
    CN1GFont* font = LoadCaretFont(&allocator);
    CFontSystem* system = CFontSystem::Create(&allocator);
    prvt::S_SCL_LIST_EX<S_TEXT_COMMAND> commands;
    prvt::S_SCL_ARRAY_EX<uint8_t> payload;
    CAllocatorHolder* holder = CAllocatorHolder::Create(&allocator, &allocator);

    FontSystemRig()
    {
        system->AddReference();
        system->Init(&allocator, font);
        commands.SetHolder(holder);
        commands.Reserve(64);
        payload.SetAllocator(holder);
        payload.Reserve(64);
    }
    ~FontSystemRig()
    {
        commands.Release();
        commands.SetHolder(nullptr);
        payload.Release();
        payload.SetAllocator(nullptr);
        system->ReleaseReference();
        font->ReleaseReference();
        CAllocatorHolder::Drop(holder);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
    S_TEXT_OUTPUT Output() { return S_TEXT_OUTPUT{&commands, &payload}; }
    // Characters as themselves, kind 1 as '/', kind 3 as '@', others {k}.
    std::string Text() const
    {
        std::string text;
        for (uint32_t n = 0; n < commands.GetCount(); ++n) {
            const S_TEXT_COMMAND* command = commands.At(n);
            if (command->kind == kTextCharacter)
                text += static_cast<char>(command->character.code);
            else if (command->kind == kTextSetPosition)
                text += '@';
            else
                text += "{" + std::to_string(command->kind) + "}";
        }
        return text;
    }
};

S_TEXT_PARAM Codes(bool on)
{
    S_TEXT_PARAM param;
    param.controlCodes = on ? 1 : 0;
    return param;
}

TEST(FontSystem, CaretsBreaksAndControlCodes)
{
    struct Case {
        const char* name;
        std::u16string text;
        bool codes;
        bool ok;
        std::string commands;
    };
    const Case cases[] = {
        {"a caret pair draws one caret, codes off", u"a^^b", false, true, "@a^b"},
        {"a caret pair draws one caret, codes on", u"a^^b", true, true, "@a^b"},
        {"a lone caret draws when codes are off", u"a^b", false, true, "@a^b"},
        {"three carets: a pair then a code", u"^^^41x", true, true, "@^x"},
        {"a text ending in CR breaks and draws nothing after", u"ab\r", false, true, "@ab@"},
        {"CR LF is one break", u"ab\r\ncd", false, true, "@ab@cd"},
        {"LF breaks", u"ab\ncd", false, true, "@ab@cd"},
        {"a bad hex digit skips the digit", u"a^4gb", true, true, "@ab"},
        {"lower-case hex is not a digit", u"a^fez", true, true, "@aez"},
        {"a payload without its end ends the text", u"a^41~abc", true, true, "@a"},
        {"a code at the end ends the text", u"ab^4", true, true, "@ab"},
        {"an unknown tag name calls nothing", u"a^FE~BOLD~b", true, true, "@ab"},
        {"a tag name must match exactly", u"a^FE~LEFTX~b", true, true, "@ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontSystemRig rig;
        EXPECT_EQ(rig.system->DrawText(rig.Output(), c.text.c_str(), Codes(c.codes), 200, 100, false, 1.0f, nullptr),
                  c.ok);
        EXPECT_EQ(rig.Text(), c.commands);
    }
}

TEST(FontSystem, LinesArePlacedByKindThreeWithTheOrigin)
{
    FontSystemRig rig;
    S_TEXT_PARAM param;
    param.originX = 2.5f;
    param.originY = -1.5f;
    param.alignment = 0x10;  // centred horizontally
    ASSERT_TRUE(rig.system->DrawText(rig.Output(), u"ab\nabcd", param, 101, 100, false, 1.0f, nullptr));
    ASSERT_EQ(rig.Text(), "@ab@abcd");
    // Line x: trunc(0.5 x (101 - width)); +2.5 rounded half away from zero.
    const S_TEXT_COMMAND* first = rig.commands.At(0);
    EXPECT_EQ(first->position.x, 43.0f);  // 40 + 2.5 -> 42.5 -> 43
    EXPECT_EQ(first->position.y, -2.0f);  // 0 - 1.5 -> -2
    EXPECT_TRUE(first->position.xGiven && first->position.yGiven && !first->position.relative);
    const S_TEXT_COMMAND* second = rig.commands.At(3);
    EXPECT_EQ(second->position.x, 33.0f);  // 30 + 2.5 -> 33
    EXPECT_EQ(second->position.y, 15.0f);  // 16 - 1.5 -> 14.5 -> 15
}

TEST(FontSystem, TagCodesReachTheWriterAndOtherCodesTheHandler)
{
    Calls calls;
    g_calls = &calls;
    FontSystemRig rig;
    ASSERT_TRUE(rig.system->SetWriterFactory(1, {&RecordingWriter::Make, &RecordingWriter::Drop}));
    rig.system->SetControlHandler(&RecordCode, nullptr);
    S_TEXT_PARAM param = Codes(true);
    param.writerKind = 1;
    ASSERT_TRUE(rig.system->DrawText(rig.Output(), u"^FE~RUBY~ab^FF~RUBY,xy~^FE~LEFT~c^FF~LEFT~^12^34~p,q~", param, 200,
                                     100, false, 1.0f, nullptr));
    const std::vector<std::string> expected = {"begin 5 ''", "end 5 'xy'", "begin 1 ''",
                                               "end 1",      "code 12 ''", "code 34 'p,q'"};
    EXPECT_EQ(calls.log, expected);
    // The ruby span was resolved into commands (push, move, begin, reading, end,
    // pop).
    const std::string text = rig.Text();
    EXPECT_NE(text.find("{4}@{26}"), std::string::npos) << text;
    EXPECT_NE(text.find("{27}{5}"), std::string::npos) << text;
    g_calls = nullptr;
}

TEST(FontSystem, WriterKindsWithoutAnEntryFallBackToThePlainWriter)
{
    for (int32_t kind : {2, 7, -3}) {
        SCOPED_TRACE(kind);
        FontSystemRig rig;
        S_TEXT_PARAM param;
        param.writerKind = kind;
        EXPECT_TRUE(rig.system->DrawText(rig.Output(), u"ab", param, 200, 100, false, 1.0f, nullptr));
        EXPECT_EQ(rig.Text(), "@ab");
    }
}

TEST(FontSystem, NotReadyFailsAndNullTextSucceedsEmpty)
{
    testsupport::RecordingAllocator allocator;
    CFontSystem* system = CFontSystem::Create(&allocator);
    ASSERT_NE(system, nullptr);
    system->AddReference();
    S_TEXT_MEASURE measured{};
    EXPECT_FALSE(system->Measure(&measured, u"ab", S_TEXT_PARAM{}, 100, 100, false, 1.0f));
    EXPECT_TRUE(system->DrawText(S_TEXT_OUTPUT{}, nullptr, S_TEXT_PARAM{}, 100, 100, false, 1.0f, nullptr));
    system->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);

    FontSystemRig rig;
    EXPECT_TRUE(rig.system->DrawText(rig.Output(), nullptr, S_TEXT_PARAM{}, 100, 100, false, 1.0f, nullptr));
    EXPECT_EQ(rig.commands.GetCount(), 0u);
    rig.system->Reset();
    EXPECT_FALSE(rig.system->IsReady());
    EXPECT_FALSE(rig.system->DrawText(rig.Output(), u"ab", S_TEXT_PARAM{}, 100, 100, false, 1.0f, nullptr));
}

TEST(FontSystem, MeasureReportsWrappedLines)
{
    FontSystemRig rig;
    S_TEXT_MEASURE measured{};
    ASSERT_TRUE(rig.system->Measure(&measured, u"abcdef", S_TEXT_PARAM{}, 40, 100, false, 1.0f));
    EXPECT_EQ(measured.lineCount, 2);
    EXPECT_EQ(measured.width, 40);
    EXPECT_EQ(measured.height, 32);
    EXPECT_EQ(rig.system->GetStatus(), 1);  // a line was wrapped
}

TEST(FontSystem, MeasureLinesCountsCrLfOnce)
{
    struct Case {
        const char* name;
        std::u16string text;
        int32_t spacing;
        int32_t lineSpacing;
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"one line", u"abc", 0, 0, 30, 16},
        {"CR LF is one break", u"ab\r\nabcd", 0, 0, 40, 32},
        {"CR and LF alone each break", u"ab\rabcd\na", 0, 0, 40, 48},
        {"LF CR are two breaks", u"a\n\rb", 0, 0, 10, 48},
        {"spacing between characters", u"abc\nab", 2, 0, 34, 32},
        {"line spacing per line", u"a\nb", 0, 4, 10, 40},
        {"a trailing break counts an empty line", u"ab\n", 0, 0, 20, 32},
    };
    FontSystemRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        S_TEXT_SIZE size{-1, -1};
        ASSERT_TRUE(rig.system->MeasureLines(&size, c.text.c_str(), 0, 1.0f, 1.0f, c.spacing, c.lineSpacing));
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
    S_TEXT_SIZE wide{};
    ASSERT_TRUE(rig.system->MeasureLines(&wide, u"ab", 1, 1.5f, 2.0f, 0, 0));
    EXPECT_EQ(wide.width, 60);   // advance 20 at 1.5
    EXPECT_EQ(wide.height, 32);  // cell 16 at 2
}

TEST(FontSystem, DrawFittedShrinksScalesAndSpacingFactor)
{
    struct Case {
        const char* name;
        int32_t box;
        float indent;
        bool lines;
        bool keepHeight;
        float scaleX;
        float scaleY;
        float factor;
    };
    const Case cases[] = {
        {"narrower text keeps its parameters", 200, 0.0f, false, false, 1.0f, 1.0f, 1.0f},
        {"half the width, single line", 20, 0.0f, false, false, 0.5f, 0.5f, 0.5f},
        {"half the width, keep height", 20, 0.0f, false, true, 0.5f, 1.0f, 0.5f},
        {"the indent takes from the box", 30, 10.0f, false, false, 0.5f, 0.5f, 0.5f},
        {"lines keep their height", 30, 0.0f, true, false, 0.75f, 1.0f, 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FontSystemRig rig;
        S_TEXT_PARAM param;
        param.indent = c.indent;
        param.wrapMode = kWrapNoLimit;  // measured as one long line
        S_TEXT_PARAM used;
        const bool ok = c.lines
            ? rig.system->DrawFittedLines(rig.Output(), &used, u"abcd\nab", param, c.box, 100, false, 1.0f, nullptr)
            : rig.system->DrawFittedSingleLine(rig.Output(), &used, u"ab\r\ncd", param, c.box, 100, false, 1.0f,
                                               c.keepHeight, nullptr);
        ASSERT_TRUE(ok);
        EXPECT_FLOAT_EQ(used.scaleX, c.scaleX);
        EXPECT_FLOAT_EQ(used.scaleY, c.scaleY);
        EXPECT_FLOAT_EQ(used.spacingFactor, c.factor);
        // Nothing wraps: a single line stays one line; kept breaks stay.
        EXPECT_EQ(rig.Text(), c.lines ? "@abcd@ab" : "@abcd");
    }
}

TEST(FontSystem, EightThreadsEqualASerialRun)
{
    FontSystemRig rig;
    const std::u16string texts[] = {u"hello world again", u"ab\ncd ef", u"^^caret", u"a longer line to fit"};
    struct Result {
        std::vector<S_TEXT_COMMAND> commands;
    };
    auto run = [&](int32_t which, Result* out) {
        CAllocatorHolder* holder = CAllocatorHolder::Create(&rig.allocator, &rig.allocator);
        prvt::S_SCL_LIST_EX<S_TEXT_COMMAND> commands;
        prvt::S_SCL_ARRAY_EX<uint8_t> payload;
        commands.SetHolder(holder);
        commands.Reserve(64);
        payload.SetAllocator(holder);
        payload.Reserve(64);
        const std::u16string& text = texts[which % 4];
        S_TEXT_PARAM param;
        const bool ok = which % 2 == 0
            ? rig.system->DrawText(S_TEXT_OUTPUT{&commands, &payload}, text.c_str(), param, 60, 100, false, 1.0f,
                                   nullptr)
            : rig.system->DrawFittedLines(S_TEXT_OUTPUT{&commands, &payload}, nullptr, text.c_str(), param, 60, 100,
                                          false, 1.0f, nullptr);
        EXPECT_TRUE(ok);
        out->commands.clear();
        for (uint32_t n = 0; n < commands.GetCount(); ++n)
            out->commands.push_back(*commands.At(n));
        commands.Release();
        commands.SetHolder(nullptr);
        payload.Release();
        payload.SetAllocator(nullptr);
        CAllocatorHolder::Drop(holder);
    };
    constexpr int32_t kThreads = 8;
    constexpr int32_t kRounds = 20;
    std::vector<Result> serial(kThreads);
    for (int32_t t = 0; t < kThreads; ++t)
        run(t, &serial[t]);
    std::vector<std::vector<Result>> parallel(kThreads, std::vector<Result>(kRounds));
    std::vector<std::thread> threads;
    for (int32_t t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int32_t r = 0; r < kRounds; ++r)
                run(t, &parallel[t][r]);
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int32_t t = 0; t < kThreads; ++t) {
        for (int32_t r = 0; r < kRounds; ++r) {
            ASSERT_EQ(parallel[t][r].commands.size(), serial[t].commands.size());
            EXPECT_EQ(std::memcmp(parallel[t][r].commands.data(), serial[t].commands.data(),
                                  serial[t].commands.size() * sizeof(S_TEXT_COMMAND)),
                      0);
        }
    }
}

void AddObjectBytes(CTextWriter* writer, uint8_t code, const char16_t*, void*)
{
    const uint8_t bytes[4] = {code, 2, 3, 4};
    writer->SetObjectBytes(bytes, 4);
}

TEST(FontSystem, ByteCommandsFollowTheirBytesIntoAFilledOutput)
{
    FontSystemRig rig;
    rig.system->SetControlHandler(&AddObjectBytes, nullptr);
    ASSERT_TRUE(rig.system->DrawText(rig.Output(), u"a^11b", Codes(true), 200, 100, false, 1.0f, nullptr));
    ASSERT_TRUE(rig.system->DrawText(rig.Output(), u"c^22d", Codes(true), 200, 100, false, 1.0f, nullptr));
    S_TEXT_PARAM fitted;
    ASSERT_TRUE(
        rig.system->DrawFittedLines(rig.Output(), &fitted, u"^33e", Codes(true), 200, 100, false, 1.0f, nullptr));
    std::vector<uint8_t> firsts;
    for (uint32_t n = 0; n < rig.commands.GetCount(); ++n) {
        const S_TEXT_COMMAND* command = rig.commands.At(n);
        if (command->kind != kTextObjectBytes)
            continue;
        ASSERT_EQ(command->bytes.count, 4);
        ASSERT_LE(static_cast<uint32_t>(command->bytes.offset) + 4u, rig.payload.GetCount());
        firsts.push_back(*rig.payload.At(static_cast<uint32_t>(command->bytes.offset)));
    }
    EXPECT_EQ(firsts, (std::vector<uint8_t>{0x11, 0x22, 0x33}));
}

}  // namespace
