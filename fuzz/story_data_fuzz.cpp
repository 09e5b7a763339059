// Fuzzes the story data file: the whole input is the file. Whatever the
// parser keeps must be self-consistent: every event's code inside the code
// block, ids and indices mapping one to one, every list's points and every
// group's members inside their arrays. Reading every byte handed out lets
// the sanitizers see a pointer that escaped.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_check.h"
#include "game/story/story_data/data_manage.h"

namespace {

void StoryDataRequire(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that a read past the image is caught.
    std::vector<uint8_t> image(data, data + size);
    Game::Story::DataManage story;
    story.Parse(image.data(), image.size());
    image.assign(image.size(), 0xA5);  // the parser must have copied what it keeps

    const Game::Story::MissionEventData& parsed = story.GetData();
    const uint8_t* const block = parsed.code.data();
    const uint8_t* const blockEnd = block + parsed.code.size();
    StoryDataRequire(parsed.code.size() % 4 == 0);
    uint32_t sum = 0;
    for (int32_t index = 0; index < story.GetEventCount(); ++index) {
        const int32_t id = story.EventIndexToId(index);
        StoryDataRequire(id >= 0 && story.IdToEventIndex(id) == index);
        const uint8_t* code = story.GetEventCode(id);
        const uint32_t codeSize = story.GetEventCodeSize(id);
        StoryDataRequire((code == nullptr) == (codeSize == 0));
        if (code != nullptr) {
            StoryDataRequire(code >= block && codeSize <= static_cast<uint64_t>(blockEnd - code));
            fuzz::ReadAll(code, codeSize);
        }
    }
    for (int32_t i = 0; i < story.GetPositionListCount(); ++i) {
        const Game::Story::EventPositionList* list = story.GetPositionList(i);
        StoryDataRequire(list != nullptr);
        if (list->count == 0)
            continue;
        StoryDataRequire(list->points >= parsed.listPoints.data() &&
                list->count <= static_cast<uint64_t>(parsed.listPoints.data() + parsed.listPoints.size() - list->points));
        fuzz::ReadAll(list->points, sizeof(*list->points) * list->count);
    }
    for (int32_t i = 0; i < story.GetGroupCount(); ++i) {
        const uint32_t* group = story.GetGroup(i);
        const uint32_t length = story.GetGroupLength(i);
        if (length == 0)
            continue;
        StoryDataRequire(group >= parsed.groupMembers.data() &&
                length <= static_cast<uint64_t>(parsed.groupMembers.data() + parsed.groupMembers.size() - group));
        fuzz::ReadAll(group, sizeof(*group) * length);
    }
    for (int32_t i = 0; i < story.GetBoxCount(); ++i)
        sum += Game::Story::BoxContains(*story.GetBox(i), {0.0f, 0.0f, 0.0f, 1.0f}) ? 1 : 0;
    for (int32_t i = 0; i < story.GetCylinderCount(); ++i)
        sum += Game::Story::CylinderContains(*story.GetCylinder(i), {0.0f, 0.0f, 0.0f, 1.0f}) ? 1 : 0;
    volatile uint32_t sink = sum;
    (void)sink;
    return 0;
}
