#include "host/os/file/user_folder.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scoped_environment.h"

namespace {

using testsupport::ScopedEnvironment;

class UserFolderTest : public ::testing::Test {
protected:
    void TearDown() override { host::os::SetDocumentsFolderOverride(nullptr); }
};

TEST_F(UserFolderTest, DocumentsFolderComesFromTheFirstSourceThatNamesOne)
{
    struct Case {
        const char* name;
        const char* override;
        const char* xdg;
        const char* home;
        bool found;
        const char* expected;
    };
    const Case cases[] = {
        {"override wins", "/tmp/docs/", "/srv/xdg", "/home/a", true, "/tmp/docs"},
        {"xdg before home", nullptr, "/srv/xdg/", "/home/a", true, "/srv/xdg"},
        {"relative xdg ignored", nullptr, "xdg", "/home/a", true, "/home/a/Documents"},
        {"empty xdg ignored", nullptr, "", "/home/a/", true, "/home/a/Documents"},
        {"root home", nullptr, nullptr, "/", true, "/Documents"},
        {"nothing known", nullptr, nullptr, nullptr, false, ""},
        {"relative home refused", nullptr, nullptr, "home", false, ""},
    };
    for (const Case& c : cases) {
        ScopedEnvironment xdg("XDG_DOCUMENTS_DIR", c.xdg);
        ScopedEnvironment home("HOME", c.home);
        host::os::SetDocumentsFolderOverride(c.override);
        std::string folder = "stale";
        EXPECT_EQ(host::os::GetDocumentsFolder(&folder), c.found) << c.name;
        EXPECT_EQ(folder, c.expected) << c.name;
    }
}

TEST_F(UserFolderTest, UserFolderIsTheSystemsOwnFolderBelowDocuments)
{
    ScopedEnvironment home("HOME", nullptr);
    ScopedEnvironment xdg("XDG_DOCUMENTS_DIR", nullptr);
    std::string folder;
    EXPECT_FALSE(host::os::GetUserFolder(&folder));

    host::os::SetDocumentsFolderOverride("/tmp/qrvn-docs");
    ASSERT_TRUE(host::os::GetUserFolder(&folder));
    EXPECT_EQ(folder, "/tmp/qrvn-docs/Vantorel/MORROWVANE QRVN");

    // Removing the override falls back to the environment again.
    host::os::SetDocumentsFolderOverride("");
    EXPECT_FALSE(host::os::GetUserFolder(&folder));
}

}  // namespace
