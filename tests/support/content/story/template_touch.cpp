// The template game's touch-mode script: the story manager loads it with
// every mission; a door touch that a ghost joined would play one of the
// door lists below. None does: a ghost joins only a touch whose entry has a
// helper group, and the built-in tables give the door's entries none. The
// lists only name themselves, so such a touch would run on the door
// control's own timing with no camera or ghost operation of its own.
#include "support/content/template_content.h"

namespace testsupport {
namespace {

constexpr char kTouchmodeScript[] = R"(<?xml version="1.0" encoding="UTF-8" standalone="yes" ?>
<TouchmodeScript version="1.0">
<Touchmode Name="DOOR_STAND_FRONT_TO_LEAVE_00"><TouchmodeInfo Target="DOOR_STAND_FRONT_TO_LEAVE_00"/></Touchmode>
<Touchmode Name="DOOR_STAND_FRONT_TO_COMBAT_00"><TouchmodeInfo Target="DOOR_STAND_FRONT_TO_COMBAT_00"/></Touchmode>
<Touchmode Name="DOOR_NOSTAND_00"><TouchmodeInfo Target="DOOR_NOSTAND_00"/></Touchmode>
</TouchmodeScript>
)";

}  // namespace

void TemplateContent::WriteTouch()
{
    Write("touchmode/touchmode.tmscript", kTouchmodeScript);
}

}  // namespace testsupport
