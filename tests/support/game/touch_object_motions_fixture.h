// The object motions of the door and pull touches for tests: a motion
// package of named motions (each of its own length), read through the real
// resource and handed to the touch controls in place of load set 477's.
//
// Header-only, for the game's test program.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "game/touch/control/touch_object_motions.h"
#include "support/file/file_image.h"
#include "support/model/g1a_writer.h"
#include "support/package_writer.h"
#include "support/recording_allocator.h"
#include "system/resource/motion_package_resource.h"

namespace testsupport {

class TouchObjectMotions {
public:
    // {name, length in seconds} of every motion.
    explicit TouchObjectMotions(const std::vector<std::pair<std::string, float>>& motions)
    {
        ItemPackageSpec spec;
        std::vector<std::string> names;
        for (const auto& [name, length] : motions) {
            G1ASpec g1a;
            g1a.duration = length;
            g1a.groups = {{G1AEntrySpec{0, {0, {ConstantCurve(1.0f)}}}}};
            spec.items.push_back(BuildG1A(g1a).bytes);
            names.push_back(name);
        }
        spec.nameIndex = BuildNameIndexBlock(names);
        GiveImage(&m_package, &m_images, BuildItemPackage(spec).bytes);
        m_package.Parse();
        s_package = &m_package;
        Game::Touchmode::SetTouchObjectPackageSource(&Source);
    }
    ~TouchObjectMotions()
    {
        Game::Touchmode::SetTouchObjectPackageSource(nullptr);
        s_package = nullptr;
    }
    TouchObjectMotions(const TouchObjectMotions&) = delete;
    TouchObjectMotions& operator=(const TouchObjectMotions&) = delete;

    const System::MotionPackageResource& Package() const { return m_package; }

private:
    static const System::MotionPackageResource* Source() { return s_package; }
    static inline const System::MotionPackageResource* s_package = nullptr;

    RecordingAllocator m_allocator;
    RecordingAllocator m_images;
    System::MotionPackageResource m_package{"RES:/motion/touch_objects.gapk", &m_allocator};
};

}  // namespace testsupport
