// The template cutscene's scripts, light areas and load list
// (template_cutscene_scripts.cpp), which TemplateContent::WriteCutscene
// writes beside the event's body (template_cutscene.cpp).
//
// Thread rules: none; pure functions.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport::cutscene_files {

// The main script (XML): the two cuts' information and their operations.
std::string MainScript();
// The collision script (XML): cloth collisions for the event's objects.
std::string CollisionScript();
// The program script (compiled): the first cut's subtitle and the
// operations of both cuts that the compiled form carries.
std::vector<uint8_t> ProgramScript();
// The event's two light areas, one for each cut, both over room A.
std::string LightAreas();
// The load list: the objects' sets asked for, a wait, and their bank slot
// given back once their keys have ended.
std::string LoadList();

}  // namespace testsupport::cutscene_files
