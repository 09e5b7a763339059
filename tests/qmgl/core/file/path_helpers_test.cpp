#include "qmgl/core/file/path_helpers.h"

#include <gtest/gtest.h>

#include <string>

#include "qmgl/core/file/file_result.h"
#include "qmgl/core/file/path_text.h"

namespace {

using qmgl::kPathCapacity;

std::string Narrow(const char16_t* text)
{
    std::string out;
    for (; *text != 0; ++text)
        out.push_back(*text < 0x80 ? static_cast<char>(*text) : '#');
    return out;
}

TEST(PathHelpersTest, JoinAppliesSegmentsToTheBase)
{
    struct Case {
        const char16_t* base;
        const char16_t* rest;
        char16_t separator;
        int32_t result;
        const char* joined;
    };
    const Case cases[] = {
        {u"", u"a/../b.bin", u'\\', 0, "\\b.bin"},
        {u"", u"../b.bin", u'\\', qmgl::kFileBadPath, nullptr},  // above the top
        {u"", u"a//b.bin", u'\\', qmgl::kFileBadPath, nullptr},  // empty segment
        {u"", u"/a", u'\\', qmgl::kFileBadPath, nullptr},        // leading separator
        {u"", u"a/./b/", u'/', 0, "/a/b/"},                      // one separator kept at the end
        {u"/data", u"x.bin", u'\\', 0, "\\data\\x.bin"},
        {u"/data", u"..", u'/', 0, ""},
        {u"/data", u"sub\\", u'/', 0, "/data/sub/"},
        {u"\\base", u"", u'/', 0, "/base"},
        {u"", u"a\x01" u"b", u'/', qmgl::kFileBadPath, nullptr},    // control character in the rest
        {u"ba\x02", u"x", u'/', qmgl::kFileBadPath, nullptr},      // control character in the base
    };
    for (const Case& c : cases) {
        char16_t out[kPathCapacity];
        EXPECT_EQ(qmgl::JoinPath(c.base, c.rest, out, kPathCapacity, c.separator), c.result)
            << Narrow(c.base) << " + " << Narrow(c.rest);
        if (c.joined != nullptr) {
            EXPECT_EQ(Narrow(out), c.joined) << Narrow(c.base) << " + " << Narrow(c.rest);
        }
    }
}

TEST(PathHelpersTest, JoinRefusesResultsThatDoNotFit)
{
    std::u16string segment(600, u'a');
    const std::u16string rest = segment + u"/" + segment;
    char16_t out[kPathCapacity];
    EXPECT_EQ(qmgl::JoinPath(u"", rest.c_str(), out, kPathCapacity, u'/'), qmgl::kFileTextTooLong);
    // 1,022 units plus the separator make 1,023: the longest that fits.
    const std::u16string longest(1022, u'b');
    EXPECT_EQ(qmgl::JoinPath(u"", longest.c_str(), out, kPathCapacity, u'/'), 0);
    const std::u16string tooLong(1023, u'b');
    EXPECT_EQ(qmgl::JoinPath(u"", tooLong.c_str(), out, kPathCapacity, u'/'), qmgl::kFileTextTooLong);
}

TEST(PathHelpersTest, WildcardsMatchAsTheMountListingNeeds)
{
    struct Case {
        const char16_t* text;
        const char16_t* pattern;
        bool match;
    };
    const Case cases[] = {
        {u"RES", u"*", true},      {u"RES", u"R*S", true},     {u"RS", u"R*S", false},
        {u"res", u"RES", true},    {u"RES", u"RES?", false},   {u"abc", u"abc*", false},
        {u"RES", u"R?S", true},    {u"ROOT", u"R*T", true},    {u"ROOT", u"*O*", true},
        {u"", u"*", false},        {u"RES", u"", false},       {u"A\U0001F600B", u"A?B", true},
        {u"A\U0001F600B", u"A\U0001F600*", true},              {u"A\U0001F601B", u"A\U0001F600B", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmgl::MatchWildcard(c.text, c.pattern), c.match)
            << Narrow(c.text) << " ~ " << Narrow(c.pattern);
    EXPECT_FALSE(qmgl::MatchWildcard(nullptr, u"*"));
    EXPECT_FALSE(qmgl::MatchWildcard(u"a", nullptr));
}

TEST(PathHelpersTest, SplitGivesDriveDirectoryNameAndExtension)
{
    struct Case {
        const char16_t* path;
        const char* drive;
        const char* directory;
        const char* name;
        const char* extension;
    };
    const Case cases[] = {
        {u"C:\\dir\\sub\\file.tar.gz", "C:", "\\dir\\sub\\", "file.tar", ".gz"},
        {u"file", "", "", "file", ""},
        {u"RES:stage/a.bin", "RES:", "stage/", "a", ".bin"},
        {u"dir.d/name", "", "dir.d/", "name", ""},
        {u"/x\\y/.hidden", "", "/x\\y/", "", ".hidden"},
    };
    for (const Case& c : cases) {
        char16_t drive[16], directory[64], name[64], extension[16];
        ASSERT_EQ(qmgl::SplitPath(c.path, drive, 16, directory, 64, name, 64, extension, 16), 0)
            << Narrow(c.path);
        EXPECT_EQ(Narrow(drive), c.drive) << Narrow(c.path);
        EXPECT_EQ(Narrow(directory), c.directory) << Narrow(c.path);
        EXPECT_EQ(Narrow(name), c.name) << Narrow(c.path);
        EXPECT_EQ(Narrow(extension), c.extension) << Narrow(c.path);
    }
    char16_t small[3];
    EXPECT_EQ(qmgl::SplitPath(u"C:\\dir\\a.b", nullptr, 0, small, 3, nullptr, 0, nullptr, 0),
              qmgl::kFileTextTooLong);
    char16_t name[8];
    EXPECT_EQ(qmgl::SplitPath(u"C:\\dir\\a.b", nullptr, 0, nullptr, 0, name, 8, nullptr, 0), 0);
    EXPECT_EQ(Narrow(name), "a");
}

TEST(PathHelpersTest, MultiUnitCharactersStayWhole)
{
    const char16_t pair[] = u"x\U0001F600y";  // x, a surrogate pair, y
    EXPECT_EQ(qmgl::PathLength(pair), 4);
    EXPECT_EQ(qmgl::PathCharNext(pair + 1), pair + 3);
    const char16_t combined[] = u"e\u0301z";  // e with a combining acute accent
    EXPECT_EQ(qmgl::PathCharNext(combined), combined + 2);

    char16_t out[8] = {};
    EXPECT_EQ(qmgl::CopyPathChars(out, pair, 3), 0);
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(qmgl::CopyPathChars(out, pair, 2), -1);  // would split the pair
    EXPECT_EQ(qmgl::CopyPathChars(out, u"ab", 3), -1);  // the 0 comes first

    char16_t copy[6];
    EXPECT_EQ(qmgl::CopyPathWithSeparator(u"a/b\\c", copy, 6, u'/'), 0);
    EXPECT_EQ(Narrow(copy), "a/b/c");
    EXPECT_EQ(qmgl::CopyPathWithSeparator(u"a/b\\c", copy, 5, u'/'), qmgl::kFileTextTooLong);
    EXPECT_EQ(qmgl::CopyPathWithSeparator(u"a\tb", copy, 6, u'/'), qmgl::kFileTextTooLong);
}

TEST(PathHelpersTest, FindersStopAtTheFirstControlCharacter)
{
    const char16_t* path = u"RES:stage/a.b/c.bin";
    EXPECT_EQ(qmgl::FindPathExtension(path), path + 15);
    EXPECT_EQ(qmgl::FindPathExtension(u"dir.d/name"), nullptr);
    EXPECT_EQ(qmgl::FindFileNamePart(path), path + 14);
    EXPECT_EQ(qmgl::FindFileNamePart(u"RES:"), nullptr);
    EXPECT_EQ(qmgl::FindFileNamePart(u""), nullptr);
    const char16_t* bare = u"name";
    EXPECT_EQ(qmgl::FindFileNamePart(bare), bare);
    EXPECT_EQ(qmgl::FindFirstPathChar(path, u'/'), path + 9);
    EXPECT_EQ(qmgl::FindLastPathChar(path, u'/'), path + 13);
    EXPECT_EQ(qmgl::FindFirstPathChar(u"ab\ncd", u'c'), nullptr);
    char16_t text[] = u"a/b/c\nd/e";
    qmgl::ReplacePathChar(text, u'/', u'\\');
    EXPECT_EQ(Narrow(text), "a\\b\\c\nd/e");
}

TEST(PathHelpersTest, EightBitStepsFollowUtf8LeadBytes)
{
    const char bytes[] = "\xE3\x81\x82\x80x\xC3\xA9";
    EXPECT_EQ(qmgl::PathCharNextA(qmgl::kCodePageUtf8, bytes), bytes + 3);
    EXPECT_EQ(qmgl::PathCharNextA(qmgl::kCodePageUtf8, bytes + 3), bytes + 4);  // lone continuation
    EXPECT_EQ(qmgl::PathCharNextA(qmgl::kCodePageUtf8, bytes + 5), bytes + 7);
    EXPECT_EQ(qmgl::PathCharNextA(qmgl::kCodePageUtf8, bytes + 7), nullptr);
    EXPECT_EQ(qmgl::PathCharNextA(qmgl::kCodePageUtf8, nullptr), nullptr);
    EXPECT_EQ(qmgl::PathCharNextA(932, bytes), nullptr);
    const char cut[] = "a\xE3\x81";  // a sequence cut short stops at the 0
    EXPECT_EQ(qmgl::PathCharNextA(qmgl::kCodePageUtf8, cut + 1), cut + 3);

    qmgl::SetProcessCodePage(qmgl::kCodePageUtf8);
    const char path[] = "a/\xE3\x81\x82/b\n/c";
    EXPECT_EQ(qmgl::FindLastPathCharA(path, '/'), path + 5);
}

TEST(PathHelpersTest, ConversionsRefuseWhatDoesNotFit)
{
    char16_t wide[4];
    EXPECT_EQ(qmgl::ConvertPathToWide("abc", wide, 4), 3);
    EXPECT_EQ(qmgl::ConvertPathToWide("abcd", wide, 4), qmgl::kFileTextTooLong);
    EXPECT_EQ(qmgl::ConvertPathToWide("\xFF", wide, 4), qmgl::kFileTextTooLong);
    char narrow[4];
    EXPECT_EQ(qmgl::ConvertPathToNarrow(u"\u00E9", narrow, 4), 2);
    EXPECT_EQ(qmgl::ConvertPathToNarrow(u"\u3042", narrow, 3), qmgl::kFileTextTooLong);
}

}  // namespace
