// The cutscene data resources as the cutscene load sets make them: the
// script resource (text XML, form 1, or compiled program, form 0), the load
// list and the motion pack (its own header).
#pragma once
#include <cstdint>

#include "rtm/script/rtm_app_script_resource.h"
#include "rtm/script/rtm_load_list_resource.h"
#include "rtm/rtm_motion_pack_resource.h"
