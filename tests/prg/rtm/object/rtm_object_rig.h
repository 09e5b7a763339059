// What the event-object tests share: the game's arenas, a set-up model
// package whose entries are given by name (each a skeleton of a few joints,
// built without a device), the event's motion pack and a frame record that
// drops its draw copies when it goes, as a record of the game does.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "item/equipment/costume_data.h"
#include "graphics/frame/render_frame.h"
#include "rtm/rtm_event_body.h"
#include "rtm/rtm_motion_pack_resource.h"
#include "support/arena_scope.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/model/g1m_model_fixture.h"
#include "support/package_writer.h"
#include "support/rtm/rtm_event_writer.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/memory/arenas.h"
#include "system/resource/model_package_resource.h"

namespace rtmtest {

class RtmModelPackage {
public:
    explicit RtmModelPackage(const std::vector<std::string>& names, int joints = 3, bool withNames = true)
        : resource("RES:/character/test/test.gmpk", System::get_character_allocator())
    {
        testsupport::ModelPackageSpec spec;
        spec.names = names;
        spec.withNameIndex = withNames;
        spec.blobs = {testsupport::JointModelFile(joints)};
        for (size_t i = 0; i < names.size(); ++i)
            spec.entries.push_back(testsupport::ModelPackageEntrySpec{-2, 0, -1, -1});
        testsupport::GiveImage(&resource, System::get_character_allocator(),
                               testsupport::BuildModelPackage(spec).bytes);
        resource.TrySetup(nullptr);
    }

    System::ModelPackageResource resource;
};

// A motion pack of `count` one-curve motions, set up.
class RtmTestMotionPack {
public:
    explicit RtmTestMotionPack(int count = 2) : pack("RES:/rtm/t_Motion.motpack", System::get_game_allocator())
    {
        std::vector<testsupport::RtmBlob> animations;
        for (int i = 0; i < count; ++i) {
            testsupport::G1ASpec g1a;
            g1a.groups = {{testsupport::G1AEntrySpec{0, {0, {testsupport::ConstantCurve(1.0f + i)}}}}};
            animations.push_back(testsupport::BuildG1A(g1a).bytes);
        }
        testsupport::GiveImage(&pack, System::get_game_allocator(), testsupport::BuildRtmMotionPack(animations).bytes);
        pack.TrySetup();
    }

    Rtm::RtmMotionPackResource pack;
};

struct RtmFrame {
    Graphics::RenderFrame frame;
};

// The singletons an object timeline reaches (costumes, load-set tables and
// manager) live in the arenas: they go before the arenas do.
inline void DropRtmSingletons()
{
    const System::SingletonInvalidateEvent event{};
    System::SingletonPtr<CostumeData>::Holder().Handle(event);
    System::SingletonPtr<System::LoadSetManager>::Holder().Handle(event);
    System::SingletonPtr<System::LoadSetIdHelper>::Holder().Handle(event);
}

// The entry block of a built object entry.
inline Rtm::RtmBlock BlockOf(const testsupport::RtmTableFile& file)
{
    return Rtm::RtmBlock{file.bytes.data(), file.bytes.size()};
}

}  // namespace rtmtest
