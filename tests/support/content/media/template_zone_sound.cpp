// The template zone's sound layout, "zone/BOCHI/BOCHI_ssu.bin", and the
// ambient stream its stream area plays: one positional source in room A,
// three sources over the pool, a pipe and a pillar,
// one zone over both rooms with an ambient loop and a reverb, one over
// room B with a reverb of its own, and one stream area over room A whose
// channel plays stream source slot 0.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/content/template_content.h"
#include "support/content/world/template_items.h"
#include "support/content/world/template_stage_layout.h"
#include "support/sound/audio_writer.h"
#include "support/sound/sound_layout_writer.h"

namespace testsupport {
namespace {

namespace ts = template_stage;

// The layout's one bank slot; the layout manager names the zone's bank in
// it, whose cue 0 the source plays and cue 1 the zone's ambient loop.
constexpr int16_t kZoneBankSlot = 0;
constexpr int16_t kSourceCue = 0;
constexpr int16_t kAmbientCue = 1;
// The stream source slot of the area's channel, and the stream set (a BGM
// id) that the layout manager loads for it.
constexpr uint16_t kStreamSourceSlot = 0;
constexpr int32_t kStreamSetId = 400;
// The stream's tone: a cycle of 150 frames, as long as the mission's music.
constexpr uint32_t kStreamTonePeriod = 150;
constexpr int16_t kStreamToneLevel = 2000;

// The pipe hangs this far below the ceiling and runs this far from the
// walls; the pillar's and room B's prisms find their two triangles in a
// grid of 2 x 2 cells.
constexpr float kPipeBelowCeiling = 20.0f;
constexpr float kPipeFromWall = 40.0f;
constexpr int32_t kPrismGridCells = 2;

// The zones' reverbs, in the library's order (room and its high band in
// mB, decay in s and its high band's ratio, reflections in mB and their
// delay in s, reverb in mB and its delay in s, diffusion and density in %,
// the high band's reference in Hz): both rooms a small room's, room B the
// longer, harder one of its bare walls. Each zone's reverb is faded to
// over half a second.
constexpr std::array<float, 11> kRoomsReverb = {-1000, -600, 1.1f, 0.83f, -400, 0.005f, 500, 0.010f, 100, 100, 5000};
constexpr std::array<float, 11> kRoomBReverb = {-1000, -300, 2.3f, 0.64f, -700, 0.012f, 200, 0.017f, 100, 100, 5000};
constexpr int32_t kRoomsReverbPreset = 0;
constexpr int32_t kRoomBReverbPreset = 1;
constexpr int32_t kReverbFadeMs = 500;
// Zone flag: the zone holds while the listener is inside it.
constexpr uint32_t kZoneActiveInside = 1u << 1;
// Room B's zone comes before the zone of both rooms (lower first).
constexpr int32_t kRoomBZonePriority = 0;
constexpr int32_t kRoomsZonePriority = 1;

std::vector<uint8_t> SoundLayout()
{
    const float roomsMiddleX = (ts::kRoomA.x + ts::kRoomB.x) / 2.0f;
    const float middleY = ts::kFloorTop + ts::kWallHeight / 2.0f;
    const float roomSide = 2.0f * ts::kRoomHalf;
    SoundLayoutSpec spec;
    spec.bankSlotCount = 1;

    SoundSourceSpec source;
    source.bankSlot = kZoneBankSlot;
    source.sound = kSourceCue;
    source.minDistance = 100.0f;
    source.maxDistance = 1000.0f;
    source.shape = PointShape(ts::kRoomA.x, middleY, ts::kRoomA.z);
    spec.sources.push_back(source);
    // Sources that sound over a whole shape, each the zone bank's cue 0 as
    // well: the pool's water lapping over its surface (a slab as deep as
    // the water), a pipe along room B's ceiling that turns at its middle (a
    // line set) and the hum of the polyhedral pillar (a prism of its
    // footprint, from the floor to the ceiling).
    const float ceilingY = ts::kFloorTop + ts::kWallHeight - kPipeBelowCeiling;
    SoundSourceSpec pool = source;
    pool.shape = SlabShape({{ts::kPool.x - ts::kPoolHalfX, ts::kFloorTop + ts::kPoolDepth, ts::kPool.z - ts::kPoolHalfZ, 1},
                            {ts::kPool.x + ts::kPoolHalfX, ts::kFloorTop + ts::kPoolDepth, ts::kPool.z - ts::kPoolHalfZ, 1},
                            {ts::kPool.x + ts::kPoolHalfX, ts::kFloorTop + ts::kPoolDepth, ts::kPool.z + ts::kPoolHalfZ, 1},
                            {ts::kPool.x - ts::kPoolHalfX, ts::kFloorTop + ts::kPoolDepth, ts::kPool.z + ts::kPoolHalfZ, 1}},
                           ts::kPoolDepth);
    spec.sources.push_back(pool);
    SoundSourceSpec pipe = source;
    const float pipeX = ts::kRoomB.x - ts::kRoomHalf + kPipeFromWall;
    const float pipeZ = ts::kRoomB.z - ts::kRoomHalf + kPipeFromWall;
    pipe.shape = LineSetShape({{pipeX, ceilingY, ts::kRoomB.z + ts::kRoomHalf - kPipeFromWall, 1},
                               {pipeX, ceilingY, pipeZ, 1},
                               {ts::kRoomB.x + ts::kRoomHalf - kPipeFromWall, ceilingY, pipeZ, 1}},
                              {{0, 1}, {1, 2}});
    spec.sources.push_back(pipe);
    SoundSourceSpec pillar = source;
    const float side = 2.0f * ts::kPillarHalf;
    pillar.shape = PrismShape({ts::kPolyhedronPillar.x - ts::kPillarHalf, ts::kFloorTop,
                               ts::kPolyhedronPillar.z - ts::kPillarHalf, 1.0f},
                              {side, ts::kWallHeight, side}, {{0, 0}, {side, 0}, {side, side}, {0, side}},
                              {{0, 1, 2}, {0, 2, 3}}, kPrismGridCells, kPrismGridCells);
    spec.sources.push_back(pillar);

    spec.reverbPresets = {kRoomsReverb, kRoomBReverb};
    SoundZoneSpec zone;
    zone.flags = kZoneActiveInside;
    zone.priority = kRoomsZonePriority;
    zone.reverbPreset = kRoomsReverbPreset;
    zone.reverbTimeMs = kReverbFadeMs;
    zone.ambientCategory = 0;
    zone.ambientBankSlot = kZoneBankSlot;
    zone.ambientSound = kAmbientCue;
    zone.shape = ZoneKind(BoxShape({roomsMiddleX, middleY, ts::kRoomA.z, 1.0f},
                                   {ts::kRoomB.x - ts::kRoomA.x + roomSide, ts::kWallHeight, roomSide}));
    spec.zones.push_back(zone);
    // Room B's own zone, a prism of its floor up to its ceiling: its reverb
    // alone (the ambient loop stays the zone of both rooms').
    SoundZoneSpec roomB;
    roomB.flags = kZoneActiveInside;
    roomB.priority = kRoomBZonePriority;
    roomB.reverbPreset = kRoomBReverbPreset;
    roomB.reverbTimeMs = kReverbFadeMs;
    roomB.shape = ZoneKind(PrismShape({ts::kRoomB.x - ts::kRoomHalf, ts::kFloorTop, ts::kRoomB.z - ts::kRoomHalf, 1.0f},
                                      {roomSide, ts::kWallHeight, roomSide},
                                      {{0, 0}, {roomSide, 0}, {roomSide, roomSide}, {0, roomSide}},
                                      {{0, 1, 2}, {0, 2, 3}}, kPrismGridCells, kPrismGridCells));
    spec.zones.push_back(roomB);

    SoundAreaSpec area;
    area.fadeDistance = 100.0f;
    area.channels = {{0, 0, kStreamSourceSlot, 1.0f, 500, 500}};
    area.shape = BoxShape({ts::kRoomA.x, middleY, ts::kRoomA.z, 1.0f}, {roomSide, ts::kWallHeight, roomSide});
    spec.areas.push_back(area);
    spec.streamConfig = true;
    spec.streamSourceCount = 1;
    spec.streamChannels = {{-1, 1.0f, 0}};
    return WriteSoundLayout(spec);
}

}  // namespace

void TemplateContent::WriteZoneSound()
{
    Write("zone/BOCHI/BOCHI_ssu.bin", SoundLayout());
    WaveFileSpec wave;
    wave.samples = ToneSamples(template_files::kMusicFrames, kStreamTonePeriod, kStreamToneLevel);
    wave.loop = true;
    wave.loopEnd = template_files::kMusicFrames - 1;
    const std::vector<uint8_t> stream = MusicStreamFile(WriteWaveFile(wave));
    for (const std::string& file : template_files::MusicFilesOf(kStreamSetId))
        Write(file, stream);
}

}  // namespace testsupport
