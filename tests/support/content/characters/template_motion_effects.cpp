#include "support/content/characters/template_motion_effects.h"

#include <cstdio>
#include <cstring>

#include "support/content/world/template_items.h"
#include "support/content/world/template_stage_layout.h"
#include "support/effect/model_effect_record_writer.h"

namespace testsupport::template_files {
namespace {

struct MotionEffect {
    const char* model;  // null: every person's model
    const char* key;
    const char* name;
    const char* path;   // the package that holds it
    int16_t joint;
};
// A person's left hand (the hand light's joint), KAGOME's head and waist.
constexpr int16_t kLeftHandJoint = 21;
constexpr int16_t kFigureHeadJoint = 12;
constexpr int16_t kFigureWaistJoint = 2;
const MotionEffect kMotionEffects[] = {
    {nullptr, "DOOR_SLIDE", "120_cmn_H_door_dust_a00", kCommonEffects, kLeftHandJoint},
    {"G_KAG_A", "KAG_23", "303_G_KAG_A_rush_mask", kGhostEffects, kFigureHeadJoint},
    {"G_KAG_A", "KAG_23", "303_G_KAG_A_rush_HM", kGhostEffects, kFigureWaistJoint},
    {"G_KAG_A", "KAG_24", "303_G_KAG_A_rush_mask", kGhostEffects, kFigureHeadJoint},
    {"G_KAG_A", "KAG_24", "303_G_KAG_A_rush_HM", kGhostEffects, kFigureWaistJoint},
};
// The effects authored on a model.
const MotionEffect kModelEffects[] = {
    {"G_KAG_A", nullptr, "303_G_KAG_A_glow_a00", kGhostEffects, kFigureWaistJoint},
};
// Events count frames of 1/60 s.
constexpr float kEventFramesPerSecond = 60.0f;

bool IsPerson(const std::string& model) { return model.rfind("H_", 0) == 0; }

// A record on the effect's joint, unturned, at the joint's own place and
// size, its colours kept, until `endFrame`.
std::vector<uint8_t> PlacedRecord(const MotionEffect& effect, uint16_t endFrame)
{
    ModelEffectRecordSpec record;
    record.name = effect.name;
    record.rotation[0] = record.rotation[1] = record.rotation[2] = 0;
    record.offset[0] = record.offset[1] = record.offset[2] = 0;
    record.scale[0] = record.scale[1] = record.scale[2] = 100;
    record.format = 1;
    record.joint = effect.joint;
    record.timeFrames = endFrame;
    record.preRoll = 0;
    record.colour[0] = record.colour[1] = record.colour[2] = record.colour[3] = -1;
    return BuildModelEffectRecord(record);
}

}  // namespace

std::string MotionScriptRequests(const std::string& model, const std::string& key)
{
    // Her bank (640) and a cue of it, two seconds in (frames of 1/30 s), a
    // metre above the middle of room B.
    if (model != "G_KAG_A" || (key != "KAG_23" && key != "KAG_24"))
        return {};
    namespace stage = template_stage;
    char position[64];
    std::snprintf(position, sizeof(position), "%g %g %g 1", stage::kRoomB.x, stage::kFloorTop + 100.0f,
                  stage::kRoomB.z);
    return std::string("<SeRequest3D TargetFrame=\"60\" FileId=\"640\" SeId=\"1\" Position=\"") + position +
           "\"/>";
}

std::vector<std::vector<uint8_t>> ModelEffectRecords(const std::string& model)
{
    std::vector<std::vector<uint8_t>> records;
    for (const MotionEffect& effect : kModelEffects)
        if (model == effect.model)
            records.push_back(PlacedRecord(effect, 0));
    return records;
}

std::vector<std::vector<uint8_t>> MotionEffectEvents(const std::string& model, const std::string& key,
                                                     float seconds)
{
    std::vector<std::vector<uint8_t>> events;
    for (const MotionEffect& effect : kMotionEffects) {
        const bool ofModel = effect.model != nullptr ? model == effect.model : IsPerson(model);
        if (!ofModel || key != effect.key)
            continue;
        // From the motion's start to its end.
        events.push_back(PlacedRecord(effect, static_cast<uint16_t>(seconds * kEventFramesPerSecond)));
    }
    return events;
}

std::vector<std::string> MotionEffectNamesIn(const char* path)
{
    std::vector<std::string> names;
    const auto take = [&names, path](const MotionEffect& effect) {
        if (std::strcmp(effect.path, path) != 0)
            return;
        for (const std::string& name : names)
            if (name == effect.name)
                return;
        names.push_back(effect.name);
    };
    for (const MotionEffect& effect : kMotionEffects)
        take(effect);
    for (const MotionEffect& effect : kModelEffects)
        take(effect);
    return names;
}

}  // namespace testsupport::template_files
