#include "app/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/temp_directory.h"

namespace {

bool Parse(std::vector<std::string> words, Game::ProgramOptions* options, std::string* error)
{
    words.insert(words.begin(), "qrvn");
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    return Game::ParseProgramOptions(static_cast<int>(argv.size()), argv.data(), options, error);
}

TEST(ProgramOptions, TheCommandLineIsTakenOrRefusedBeforeAnythingStarts)
{
    testsupport::TempDirectory folder;
    Game::ProgramOptions options;
    std::string error;

    ASSERT_TRUE(Parse({}, &options, &error));
    EXPECT_TRUE(options.contentFolder.empty());
    EXPECT_FALSE(options.help);

    ASSERT_TRUE(Parse({"--content", folder.Path()}, &options, &error)) << error;
    EXPECT_EQ(options.contentFolder, folder.Path());
    ASSERT_TRUE(Parse({"--help"}, &options, &error));
    EXPECT_TRUE(options.help);
    // The files are named here and read only by the program's start.
    ASSERT_TRUE(Parse({"--pad-script", "walk.pad", "--stats", "-"}, &options, &error)) << error;
    EXPECT_EQ(options.padScript, "walk.pad");
    EXPECT_EQ(options.statsFile, "-");
    EXPECT_EQ(options.positionPasses, 0);
    ASSERT_TRUE(Parse({"--log-position", "30"}, &options, &error)) << error;
    EXPECT_EQ(options.positionPasses, 30);

    struct Case {
        std::vector<std::string> words;
        const char* reason;
    };
    const Case refused[] = {
        {{"--contnet", folder.Path()}, "unknown option --contnet"},
        {{"--content"}, "--content needs a folder"},
        {{"--content", folder.At("missing")}, "is not a folder"},
        {{"extra"}, "unknown option extra"},
        {{"--pad-script"}, "--pad-script needs a file"},
        {{"--pad-script", ""}, "--pad-script needs a file"},
        {{"--stats"}, "--stats needs a file"},
        {{"--log-position"}, "--log-position needs a number of passes"},
        {{"--log-position", "0"}, "--log-position needs a number of passes"},
        {{"--log-position", "-5"}, "--log-position needs a number of passes"},
        {{"--log-position", "12x"}, "--log-position needs a number of passes"},
        {{"--log-position", "1000001"}, "--log-position needs a number of passes"},
    };
    for (const Case& c : refused) {
        error.clear();
        EXPECT_FALSE(Parse(c.words, &options, &error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
