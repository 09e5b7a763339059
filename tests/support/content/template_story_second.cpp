// The template game's second mission's story ("story/m02a.spd", the story
// file of the mission set that start point 10 loads): its start takes the
// player into the template stage's zone through the same zone change as the
// first mission's, and its end event ends the mission once she reaches the
// goal ahead of her in room A. It has no opening cutscene, so its start
// uncovers the screen itself. Its start point shows the result screen. Its
// start also puts a hint point ahead of her, which the Finder can frame and
// photograph from where she begins.
#include <string>
#include <vector>

#include "support/content/template_content.h"
#include "support/content/template_stage_layout.h"
#include "support/content/template_story_records.h"
#include "support/game/event_script_assembler.h"
#include "support/game/spd_writer.h"

namespace testsupport {
// Named: the content's sources share one unity unit.
namespace second_story_files {

namespace ts = template_stage;
using Asm = EventScriptAssembler;

// The start point begins at its mission's first event.
constexpr int32_t kSecondFirstEvent = 2009;
enum SecondEvent : int32_t {
    kSecondStartEvent = kSecondFirstEvent,
    kSecondEndEvent,
};
enum SecondStoryCylinder : uint32_t { kGoalCylinder };
enum SecondStoryPosition : uint32_t { kHintPosition };
// The hint point: a hint of the game's table with a photograph and a
// message (hint 0:17: picture 146, message 3000), which the Finder frames
// while no ghost is about, and which shows its picture and its message
// once photographed. The hint opcodes, and the switches that make it a
// target the Finder aims at.
constexpr int32_t kHintId = 17;
constexpr uint16_t kOpCreateHint = 238;
constexpr uint16_t kOpSetHintEnabled = 242;
constexpr uint16_t kOpSetHintTargetable = 244;
// The run leaves the screen covered from the mission's intro on: a start
// without a cutscene uncovers it itself, over half a second.
constexpr int32_t kStartFadeTicks = 15;

std::vector<uint8_t> SecondStartEvent()
{
    Asm code;
    code.Op(story_files::kOpChangeZone, {ts::kZoneChangeRow});
    code.Op(kOpCreateHint, {kHintId, kHintPosition});
    code.Op(kOpSetHintEnabled, {kHintId, 1});
    code.Op(kOpSetHintTargetable, {kHintId, 1});
    code.Op(Asm::kRunEvent, {kSecondEndEvent});
    code.Op(Asm::kEnd);
    return code.Bytes();
}

std::vector<uint8_t> SecondEndEvent()
{
    Asm code;
    // The start's events run while the run loads, before the run covers the
    // screen; the fade-in waits for play in the stage's zone.
    code.Op(Asm::kWaitUntil);
    code.Test(story_files::kInZone, {ts::kZone});
    code.Op(story_files::kOpFadeIn, {0, kStartFadeTicks});
    code.Op(Asm::kWaitUntil);
    code.Test(story_files::kPlayerInCylinder, {kGoalCylinder});
    code.Op(Asm::kSetControlMarkA);
    code.Op(Asm::kEnd);
    return code.Bytes();
}

std::vector<uint8_t> SecondStoryData()
{
    SpdWriter spd;
    spd.Header()
        .Events(0, kSecondFirstEvent, {SecondStartEvent(), SecondEndEvent()})
        .Positions({story_files::PositionAt(kHintPosition, ts::kSecondMissionHint)})
        .Cylinders({story_files::CylinderAt(kGoalCylinder, ts::kSecondMissionGoal)});
    return spd.Take();
}

}  // namespace second_story_files

void TemplateContent::WriteSecondStory()
{
    Write("story/m02a.spd", second_story_files::SecondStoryData());
}

}  // namespace testsupport
