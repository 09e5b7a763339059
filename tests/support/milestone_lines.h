// testsupport::MilestoneLines: while alive, keeps the game's milestone
// lines (System::ReportMilestone) in order, as a pad script would see
// them; with a filter, only the lines that hold none of its words.
//
// Thread rules: made, taken from and destroyed on the test's thread; the
// game's threads (the update, the effects' jobs, the render side) report
// lines while it lives, so the kept lines are under a lock. One recorder
// at a time (it is the one listener of the milestone lines).
#pragma once
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

#include "system/milestone_report.h"

namespace testsupport {

class MilestoneLines {
public:
    explicit MilestoneLines(std::initializer_list<const char*> skipped = {}) : m_skipped(skipped.begin(), skipped.end())
    {
        System::SetMilestoneListener(&MilestoneLines::Keep, this);
    }
    ~MilestoneLines() { System::SetMilestoneListener(nullptr, nullptr); }
    MilestoneLines(const MilestoneLines&) = delete;
    MilestoneLines& operator=(const MilestoneLines&) = delete;

    // The lines kept since the last call.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        const std::lock_guard<std::mutex> hold(m_lock);
        taken.swap(m_lines);
        return taken;
    }

private:
    static void Keep(void* context, const char* line)
    {
        auto* self = static_cast<MilestoneLines*>(context);
        const std::string text = line;
        for (const std::string& word : self->m_skipped)
            if (text.find(word) != std::string::npos)
                return;
        const std::lock_guard<std::mutex> hold(self->m_lock);
        self->m_lines.push_back(text);
    }

    std::vector<std::string> m_skipped;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

}  // namespace testsupport
