#include "qmgl/core/file/load_report.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "host/os/debug_output.h"

namespace {

std::mutex g_linesLock;
std::string g_lines;

void CaptureReport(const char* text)
{
    const std::lock_guard<std::mutex> locked(g_linesLock);
    g_lines += text;
}

// Everything reported while it lives.
class CapturedOutput {
public:
    CapturedOutput() : m_saved(host::os::SetDebugOutputHook(&CaptureReport)) { g_lines.clear(); }
    ~CapturedOutput() { host::os::SetDebugOutputHook(m_saved); }
    std::string Lines() const
    {
        const std::lock_guard<std::mutex> locked(g_linesLock);
        return g_lines;
    }

private:
    host::os::DebugOutputHook m_saved;
};

TEST(LoadReport, EachLineSaysWhatWasReadOrWhyNot)
{
    CapturedOutput output;
    qmgl::ReportLoad("RES:/boot/a.xml", 0, 412);
    qmgl::ReportLoad("RES:/pack.bin", 1024, 64);
    qmgl::ReportStreamOpened(u"RES:/movie/t\u00e9.wmv", 9);
    qmgl::ReportLoadFailed("RES:/layout/title.qslt", qmgl::kLoadFailedNotFound);
    qmgl::ReportLoadFailed(static_cast<const char*>(nullptr), qmgl::kLoadFailedRead);
    EXPECT_EQ(output.Lines(),
              "load: RES:/boot/a.xml (412 bytes)\n"
              "load: RES:/pack.bin (64 bytes at 1024)\n"
              "load: RES:/movie/t?.wmv (9 bytes, streamed)\n"
              "load failed: RES:/layout/title.qslt (not found)\n"
              "load failed: (none) (read failed)\n");
}

TEST(LoadReport, AMissIsToldOnceAndAnOverLongLineStillEnds)
{
    CapturedOutput output;
    // A screen asks for its panes every frame: the same miss is one line.
    for (int frame = 0; frame < 3; ++frame)
        qmgl::ReportLookUpFailed("pane", "N_once_per_run", "the title layout");
    qmgl::ReportLookUpFailed("pane", "N_once_per_run", "the option layout");
    qmgl::ReportLookUpFailed("message", int64_t{70042}, nullptr);
    qmgl::ReportLookUpFailed("message", int64_t{70042}, nullptr);
    EXPECT_EQ(output.Lines(),
              "look-up failed: pane \"N_once_per_run\" in the title layout\n"
              "look-up failed: pane \"N_once_per_run\" in the option layout\n"
              "look-up failed: message \"70042\"\n");

    const std::string longPath = "RES:/" + std::string(2000, 'x');
    CapturedOutput second;
    qmgl::ReportLoadFailed(longPath.c_str(), qmgl::kLoadFailedRead);
    const std::string line = second.Lines();
    ASSERT_FALSE(line.empty());
    EXPECT_LT(line.size(), longPath.size());
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(line.find('\n'), line.size() - 1);
}

}  // namespace
