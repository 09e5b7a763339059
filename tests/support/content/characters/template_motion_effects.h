// The effect events of the template's motions: effects a motion starts by
// name on a joint of the character that plays it and stops at its end. A
// person's slide of a door raises a little dust at her left hand (an effect
// of the common package); KAGOME's rushes carry a mask on her head and a
// trail on her waist (effects of her own package, started as the ghost-mask
// and height-map kinds their names ask for). KAGOME's model also carries an
// effect of its own from the moment she is made: a glow on her waist.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport::template_files {

// The 120-byte effect events of the motion `key` of the model `model`, in
// the order the motion block lists them; empty for a motion with none.
std::vector<std::vector<uint8_t>> MotionEffectEvents(const std::string& model, const std::string& key,
                                                     float seconds);
// The operations the animation script's list of that motion adds for its
// requests (XML elements, empty for none): KAGOME's rushes ask for a
// positional sound of her bank two seconds in, at the middle of room B.
std::string MotionScriptRequests(const std::string& model, const std::string& key);
// The name of an animation package's entry of the effects authored on its
// model, and their 120-byte records for the model `model` (empty: it has
// none, and its package no such entry).
inline constexpr char kModelEffectEntry[] = "EFECT";
std::vector<std::vector<uint8_t>> ModelEffectRecords(const std::string& model);
// The names of the events' and the models' effects that the package at
// `path` holds.
std::vector<std::string> MotionEffectNamesIn(const char* path);

}  // namespace testsupport::template_files
