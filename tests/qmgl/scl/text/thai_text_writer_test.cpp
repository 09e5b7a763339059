// The Thai writer through the text service (writer kind 1): clusters of a
// consonant with its vowel and tone composed into one glyph code, marks
// typed out of order, lone marks, dropped characters, flushing before other
// characters and operations; the glyph-code decoder.
#include "qmgl/scl/text/thai_text_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/text/font_system.h"
#include "qmgl/scl/container/scl_array.h"
#include "qmgl/scl/container/scl_list.h"
#include "qmgl/scl/text/n1g_font.h"
#include "qmgl/scl/text/text_layout_engine.h"
#include "support/scl/n1g_writer.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl::scl;

struct ThaiRig {
    testsupport::RecordingAllocator allocator;
    CN1GFont* font = nullptr;
    CFontSystem* system = CFontSystem::Create(&allocator);
    CAllocatorHolder* holder = CAllocatorHolder::Create(&allocator, &allocator);
    prvt::S_SCL_LIST_EX<S_TEXT_COMMAND> commands;
    prvt::S_SCL_ARRAY_EX<uint8_t> payload;

    ThaiRig()
    {
        std::u16string characters = u" ab";
        for (char16_t c = 0xE000; c <= 0xE0FF; ++c)
            characters += c;
        const std::vector<uint8_t> bytes =
            testsupport::N1GWriter().SubFont(testsupport::UniformSubFont(characters, 10, 16, 10)).Build();
        qmgl::CByteArrayInputStream stream;
        stream.Open(bytes.data(), 0, bytes.size());
        font = LoadN1GFont(&stream, &allocator);
        system->AddReference();
        system->Init(&allocator, font);
        commands.SetHolder(holder);
        commands.Reserve(32);
        payload.SetAllocator(holder);
        payload.Reserve(32);
    }
    ~ThaiRig()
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
    std::vector<uint32_t> Codes(const std::u16string& text)
    {
        commands.Clear();
        S_TEXT_PARAM param;
        param.writerKind = kThaiWriterKind;
        EXPECT_TRUE(
            system->DrawText(S_TEXT_OUTPUT{&commands, &payload}, text.c_str(), param, 500, 100, false, 1.0f, nullptr));
        std::vector<uint32_t> codes;
        for (uint32_t n = 0; n < commands.GetCount(); ++n) {
            if (commands.At(n)->kind == kTextCharacter)
                codes.push_back(commands.At(n)->character.code);
        }
        return codes;
    }
};

TEST(ThaiTextWriter, ComposesClustersInInputOrder)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<uint32_t> codes;
    };
    const Case cases[] = {
        {"consonant and tone", u"\u0E01\u0E48", {0xE0A8}},
        {"vowel then tone", u"\u0E01\u0E34\u0E48", {0xE061}},
        {"tone typed before the vowel", u"\u0E01\u0E48\u0E34", {0xE061}},
        {"consonant and vowel", u"\u0E01\u0E34", {0xE060}},
        {"a lone upper vowel after a space", u" \u0E34", {' ', 0xE034}},
        {"U+0E2F is dropped", u"a\u0E2Fb", {'a', 'b'}},
        {"a Latin letter flushes first", u"\u0E01\u0E48a", {0xE0A8, 'a'}},
        {"two consonants", u"\u0E01\u0E02", {0xE001, 0xE002}},
        {"a spacing vowel passes one to one", u"\u0E01\u0E32", {0xE001, 0xE032}},
        {"a digit passes one to one", u"\u0E51", {0xE04D}},
        {"zero width space", u"\u200B", {0xE000}},
        {"a fourth mark goes on alone", u"\u0E01\u0E34\u0E48\u0E39", {0xE061, 0xE039}},
        {"a last consonant at the end is flushed by finishing", u"ab\u0E2E", {'a', 'b', 0xE02E}},
    };
    ThaiRig rig;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(rig.Codes(c.text), c.codes);
    }
}

TEST(ThaiTextWriter, ClassesAndCodes)
{
    EXPECT_EQ(GetThaiClass(0x0E2F), -1);
    EXPECT_EQ(GetThaiClass(0x02EF), 6);
    EXPECT_EQ(GetThaiClass(0x0E33), 4);
    EXPECT_EQ(GetThaiClusterCode(0x0E01, 0x0E48, 0), 0xE0A8);
    EXPECT_EQ(GetThaiClusterCode(0x0E01, u'a', 0), 0);         // not a combining character
    EXPECT_EQ(GetThaiClusterCode(0x0E01, 0x0E34, 0x0E31), 0);  // not a tone
    EXPECT_EQ(GetThaiClusterCode(0x0E2E, 0x0E4E, 0), 0xE058 + 87 * 45 + 86);
    struct Case {
        char16_t code;
        std::u16string text;
    };
    const Case cases[] = {
        {0xE000, u"\u200B"},
        {0xE001, u"\u0E01"},
        {0xE03B, u"\u0E3F"},
        {0xE061, u"\u0E01\u0E34\u0E48"},
        {0xE0A8, u"\u0E01\u0E48"},
        {static_cast<char16_t>(GetThaiClusterCode(0x0E01, 0x0E33, 0x0E49)), u"\u0E01\u0E49\u0E33"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.code));
        char16_t out[3] = {};
        const int32_t count = DecodeThaiGlyphCode(c.code, out);
        EXPECT_EQ(std::u16string(out, out + count), c.text);
    }
}

TEST(ThaiTextWriter, GlyphCodesCountAsWordsAndDigitsForTheThaiScript)
{
    CTextLayoutEngine engine;
    EXPECT_FALSE(engine.IsScriptWord(0xE001));
    engine.SetScriptKind(1);
    EXPECT_TRUE(engine.IsScriptWord(0xE001));
    EXPECT_TRUE(engine.IsScriptWord(u'a'));
    EXPECT_TRUE(engine.IsScriptDigit(0xE04D));
    EXPECT_FALSE(engine.IsScriptDigit(0xE056));
}

}  // namespace
