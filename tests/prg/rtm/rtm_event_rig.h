// The files of one cutscene event, made in the test as the load sets leave
// them: the body (built by the event writer), the main and program scripts,
// the light-area data with the areas "first" and "cut", the motion pack (one
// motion) and, on request, the collision script, the load list and the
// effect data. Each is set up on demand, so that tests can hold any back.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/data/effect_data_resource.h"
#include "game/environment/light/light_area_data.h"
#include "rtm/rtm_event_player.h"
#include "rtm/rtm_resources.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/rtm/rtm_event_writer.h"
#include "system/resource/file/file_data_resource.h"

namespace rtmtest {

inline const char kEventLightAreas[] =
    "<LightAreaData scaling=\"1\"><Area Name=\"first\"/><Area Name=\"cut\"/></LightAreaData>";

class RtmEventFiles {
public:
    explicit RtmEventFiles(qmgl::IMemoryAllocator* allocator)
        : body("RES:/rtm/e000.rtm", allocator),
          mainScript("RES:/rtm/e000.rtmscript", allocator, Rtm::kRtmScriptText),
          programScript("RES:/rtm/e000_prg.rtmscrbin", allocator, Rtm::kRtmScriptCompiled),
          collisionScript("RES:/rtm/e000_col.rtmscript", allocator, Rtm::kRtmScriptText),
          loadList("RES:/rtm/e000.rtmload", allocator),
          lightAreas("RES:/rtm/e000.lad", allocator),
          effects("RES:/rtm/e000.gepk", allocator),
          pack("RES:/rtm/e000_Motion.motpack", allocator),
          m_allocator(allocator)
    {
    }

    // Gives the body its bytes and sets it up.
    void SetUpBody(const std::vector<uint8_t>& bytes)
    {
        testsupport::GiveImage(&body, m_allocator, bytes);
        body.TrySetup();
    }
    void SetUpBody(const testsupport::RtmEventBodySpec& spec) { SetUpBody(testsupport::BuildRtmEventBody(spec).bytes); }
    // Sets up the scripts, light areas, motion pack and the optional files,
    // all but `skip`.
    void SetUpOthers(const void* skip = nullptr)
    {
        SetUpWhere([skip](const void* file) { return file != skip; });
    }
    // Sets up one of the files SetUpOthers sets up.
    void SetUpFile(const void* file)
    {
        SetUpWhere([file](const void* candidate) { return candidate == file; });
    }

    struct Optional {
        bool collision = false;
        bool loadList = false;
        bool effects = false;
    };
    void Hand(Rtm::RtmEventPlayer& player, int32_t bgmId = -1) { Hand(player, bgmId, Optional{}); }
    void Hand(Rtm::RtmEventPlayer& player, int32_t bgmId, Optional optional)
    {
        player.SetResources(&body, &mainScript, &programScript, &lightAreas,
                            optional.collision ? &collisionScript : nullptr, optional.loadList ? &loadList : nullptr,
                            optional.effects ? &effects : nullptr, &pack, bgmId);
    }

    System::FileDataResource<void> body;
    Rtm::RtmAppScriptResource mainScript;
    Rtm::RtmAppScriptResource programScript;
    Rtm::RtmAppScriptResource collisionScript;
    Rtm::RtmLoadListResource loadList;
    Game::LightArea::LightAreaDataResource lightAreas;
    Effect::EffectDataResource effects;
    Rtm::RtmMotionPackResource pack;

private:
    template <class Pick>
    void SetUpWhere(Pick pick)
    {
        for (Rtm::RtmAppScriptResource* script : {&mainScript, &programScript, &collisionScript}) {
            if (!pick(script))
                continue;
            testsupport::GiveImage(script, m_allocator, {'<', '/', '>'});
            script->TrySetup();
        }
        if (pick(&loadList)) {
            testsupport::GiveImage(&loadList, m_allocator, {0, 0, 0, 0});
            loadList.TrySetup();
        }
        if (pick(&lightAreas)) {
            const std::string text = kEventLightAreas;
            testsupport::GiveImage(&lightAreas, m_allocator, std::vector<uint8_t>(text.begin(), text.end()));
            lightAreas.TrySetup();
        }
        if (pick(&effects)) {
            testsupport::GiveImage(&effects, m_allocator, {1, 2, 3, 4});
            effects.TrySetup(nullptr);
        }
        if (pick(&pack)) {
            testsupport::G1ASpec g1a;
            g1a.groups = {{testsupport::G1AEntrySpec{0, {0, {testsupport::ConstantCurve(1.0f)}}}}};
            testsupport::GiveImage(&pack, m_allocator,
                                   testsupport::BuildRtmMotionPack({testsupport::BuildG1A(g1a).bytes}).bytes);
            pack.TrySetup();
        }
    }

    qmgl::IMemoryAllocator* m_allocator;
};

// Section 0 of an object entry with its name at 48 and id at 64, and an
// empty key section.
inline testsupport::RtmBlob EventObjectEntry(const char* name, int16_t id)
{
    testsupport::RtmBlob header(68, 0);
    for (size_t i = 0; name[i] != '\0' && i < 16; ++i)
        header[48 + i] = static_cast<uint8_t>(name[i]);
    header[64] = static_cast<uint8_t>(id & 0xFF);
    header[65] = static_cast<uint8_t>((id >> 8) & 0xFF);
    return testsupport::BuildRtmTable({header, {}}).bytes;
}

}  // namespace rtmtest
