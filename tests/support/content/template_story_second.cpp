// The template game's second mission's story ("story/m02a.spd", the story
// file of the mission set that start point 10 loads): its start takes the
// player into the template stage's zone through the same zone change as the
// first mission's, and its end event ends the mission once she reaches the
// goal ahead of her in room A. It has no opening cutscene, so its start
// uncovers the screen itself. Its start point shows the result screen.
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
// The run leaves the screen covered from the mission's intro on: a start
// without a cutscene uncovers it itself, over half a second.
constexpr int32_t kStartFadeTicks = 15;

std::vector<uint8_t> SecondStartEvent()
{
    Asm code;
    code.Op(story_files::kOpChangeZone, {ts::kZoneChangeRow});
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
        .Cylinders({story_files::CylinderAt(kGoalCylinder, ts::kSecondMissionGoal)});
    return spd.Take();
}

}  // namespace second_story_files

void TemplateContent::WriteSecondStory()
{
    Write("story/m02a.spd", second_story_files::SecondStoryData());
}

}  // namespace testsupport
