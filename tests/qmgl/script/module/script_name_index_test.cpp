#include "qmgl/script/module/script_name_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/recording_allocator.h"

namespace {

using qmgl::CScriptNameIndex;
using qmgl::CScriptTextView;
using qmgl::S_SCRIPT_NAME;
using qmgl::S_SCRIPT_SYMBOL;

CScriptTextView View(const std::string& text)
{
    return CScriptTextView(text.data(), text.size());
}

TEST(ScriptNameHash, HashesBytesAsSignedValues)
{
    struct Case {
        const char* name;
        std::string text;
        uint32_t expected;
    };
    const Case cases[] = {
        {"abc", "abc", 0xFB515711u},
        {"empty", "", 0u},
        {"high byte", std::string(1, '\xE9'), 0x9E3779A2u},
        {"ab", "ab", 0xCD94A53Bu},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qmgl::HashScriptName(View(c.text)), c.expected) << c.name;
        EXPECT_EQ(qmgl::HashScriptName(c.text.c_str()), c.expected) << c.name;
    }
    EXPECT_EQ(qmgl::HashScriptName(static_cast<const char*>(nullptr)), 0u);
}

// Names with their stored hashes and one symbol per name, in that order.
struct IndexFixture {
    explicit IndexFixture(const std::vector<std::string>& texts) : texts(texts)
    {
        for (size_t i = 0; i < this->texts.size(); ++i) {
            const std::string& text = this->texts[i];
            names.push_back(S_SCRIPT_NAME{text.data(), text.size(), qmgl::HashScriptName(View(text))});
            symbols.push_back(S_SCRIPT_SYMBOL{1, static_cast<uint16_t>(100 + i), static_cast<uint16_t>(i)});
        }
    }
    bool Build(CScriptNameIndex& index)
    {
        return index.Build(symbols.data(), symbols.size(), names.data(), names.size());
    }
    // The cell index of the symbol found for `text`, -1 at the end sentinel,
    // -2 for null.
    int Lookup(const CScriptNameIndex& index, const std::string& text) const
    {
        const S_SCRIPT_SYMBOL* found = index.Find(qmgl::HashScriptName(View(text)), View(text), names.data());
        if (index.GetTableSize() > 0 && found == index.End())
            return -1;
        return found == nullptr ? -2 : found->cellIndex;
    }

    std::vector<std::string> texts;
    std::vector<S_SCRIPT_NAME> names;
    std::vector<S_SCRIPT_SYMBOL> symbols;
};

TEST(ScriptNameIndex, MaskIsTheSmallestPowerOfTwoAtLeastTheSymbolCountLessOne)
{
    struct Case {
        size_t count;
        uint32_t mask;
    };
    const Case cases[] = {{0, 0}, {1, 0}, {2, 1}, {5, 7}, {8, 7}, {9, 15}};
    for (const Case& c : cases) {
        std::vector<std::string> texts;
        for (size_t i = 0; i < c.count; ++i)
            texts.push_back("name" + std::to_string(i));
        IndexFixture fixture(texts);
        testsupport::RecordingAllocator allocator;
        CScriptNameIndex index(&allocator);
        EXPECT_EQ(fixture.Lookup(index, "name0"), -2) << "an index not built answers null";
        ASSERT_TRUE(fixture.Build(index)) << c.count;
        EXPECT_EQ(index.GetMask(), c.mask) << c.count;
        EXPECT_EQ(index.GetTableSize(), c.mask + 2u) << c.count;
        EXPECT_EQ(allocator.GetUsedSizeOfCategory(30), allocator.GetUsedSize());
        for (size_t i = 0; i < c.count; ++i)
            EXPECT_EQ(fixture.Lookup(index, texts[i]), static_cast<int>(100 + i)) << texts[i];
        EXPECT_EQ(fixture.Lookup(index, "absent"), -1) << c.count;
    }
}

TEST(ScriptNameIndex, APrefixIsNotTakenForTheLongerNameInOneBucket)
{
    // With two symbols the mask is 1, and "ab" and "abc" both hash odd.
    IndexFixture fixture({"abc", "ab"});
    testsupport::RecordingAllocator allocator;
    CScriptNameIndex index(&allocator);
    ASSERT_TRUE(fixture.Build(index));
    ASSERT_EQ(qmgl::HashScriptName("ab") & 1, qmgl::HashScriptName("abc") & 1);
    EXPECT_EQ(fixture.Lookup(index, "ab"), 101);
    EXPECT_EQ(fixture.Lookup(index, "abc"), 100);
    // "b" hashes into the same bucket, "abd" into the empty one.
    EXPECT_EQ(fixture.Lookup(index, "b"), -1);
    EXPECT_EQ(fixture.Lookup(index, "abd"), -1);
    EXPECT_EQ(fixture.Lookup(index, "a"), -1);
}

TEST(ScriptNameIndex, AStoredHashThatDoesNotMatchItsNameMakesTheSymbolUnfindable)
{
    IndexFixture fixture({"alpha", "beta", "gamma", "delta", "epsilon"});
    fixture.names[2].hash ^= 1;  // another bucket of the eight
    testsupport::RecordingAllocator allocator;
    CScriptNameIndex index(&allocator);
    ASSERT_TRUE(fixture.Build(index));
    EXPECT_EQ(fixture.Lookup(index, "gamma"), -1);
    EXPECT_EQ(fixture.Lookup(index, "alpha"), 100);
    EXPECT_EQ(fixture.Lookup(index, "epsilon"), 104);
}

TEST(ScriptNameIndex, ManyNamesAreAllFoundAndARecordNamingNoNameFailsTheBuild)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 300; ++i)
        texts.push_back(std::string(1 + i % 7, static_cast<char>('a' + i % 26)) + std::to_string(i));
    IndexFixture fixture(texts);
    testsupport::RecordingAllocator allocator;
    {
        CScriptNameIndex index(&allocator);
        ASSERT_TRUE(fixture.Build(index));
        EXPECT_EQ(index.GetMask(), 511u);
        for (size_t i = 0; i < texts.size(); ++i)
            ASSERT_EQ(fixture.Lookup(index, texts[i]), static_cast<int>(100 + i)) << texts[i];

        fixture.symbols[7].nameIndex = static_cast<uint16_t>(texts.size());
        EXPECT_FALSE(fixture.Build(index));
        allocator.FailNext(1);
        fixture.symbols[7].nameIndex = 7;
        EXPECT_FALSE(fixture.Build(index));
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(ScriptTextView, FindAndReverseFindAnswerPositionsOrTheSentinels)
{
    const std::string text = "abcabc";
    const CScriptTextView view = View(text);
    const char* b = view.Begin();
    struct Case {
        const char* name;
        const char* found;
        const char* expected;
    };
    const Case cases[] = {
        {"find from begin", view.Find(View("bc"), b), b + 1},
        {"find from after first match", view.Find(View("bc"), b + 2), b + 4},
        {"find byte", view.Find('c', b), b + 2},
        {"find chars", view.Find("ca", 2, b), b + 2},
        {"find missing", view.Find(View("cb"), b), view.End()},
        {"find past the end of the view", view.Find(View("bc"), b + 5), view.End()},
        {"find empty needle", view.Find(CScriptTextView(), b), view.End()},
        {"find from outside", view.Find(View("a"), b + 7), view.End()},
        {"find needle longer than the view", view.Find(View("abcabca"), b), view.End()},
        {"reverse from last", view.ReverseFind(View("ab"), view.Last()), b + 4},
        {"reverse before the last match", view.ReverseFind(View("ab"), b + 3), b + 1},
        {"reverse byte", view.ReverseFind('a', view.Last()), b + 3},
        {"reverse chars", view.ReverseFind("ca", 2, view.Last()), b + 3},
        {"reverse missing", view.ReverseFind(View("cb"), view.Last()), view.BeforeFirst()},
        {"reverse match would start before the view", view.ReverseFind(View("ab"), b), view.BeforeFirst()},
        {"reverse empty needle", view.ReverseFind(CScriptTextView(), view.Last()), view.BeforeFirst()},
        {"reverse from the end", view.ReverseFind(View("c"), view.End()), view.BeforeFirst()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.found, c.expected) << c.name;
}

TEST(ScriptTextView, ComparisonsAreByteWiseWithThePrefixFirst)
{
    const std::string abc = "abc";
    const std::string ab = "ab";
    const std::string high = "a\xE9";
    EXPECT_TRUE(View(ab).Less(View(abc)));
    EXPECT_TRUE(View(abc).Greater(View(ab)));
    EXPECT_TRUE(View(abc).Less(View(high))) << "bytes compare unsigned";
    EXPECT_FALSE(View(abc).Less(View(abc)));
    EXPECT_TRUE(View(abc).Equals(View(abc)));
    EXPECT_TRUE(View(abc).NotEquals(View(ab)));
    EXPECT_TRUE(CScriptTextView().Equals(CScriptTextView("x", 0)));

    const CScriptTextView prefix(abc.data(), 2);
    EXPECT_TRUE(prefix.Equals("ab"));
    EXPECT_FALSE(prefix.Equals("abc")) << "the text must end at the view's length";
    EXPECT_FALSE(View(abc).Equals("ab"));
    EXPECT_TRUE(CScriptTextView().IsEmpty());
    EXPECT_TRUE(CScriptTextView().Equals(""));
}

}  // namespace
