#include "character/motion/joint_masks.h"

#include <array>
#include <atomic>

#include "character/model/model_reference.h"

namespace Character {
// Named rather than anonymous: the short table names must not meet those of
// other files built in the same batch.
namespace joint_mask_tables {

using MaskBytes = std::array<uint8_t, Animation::kJointMaskSize>;

// A run of joint ids [first, last] with one byte.
struct MaskRun {
    int32_t first;
    int32_t last;
    uint8_t value;
};

template <size_t N>
constexpr MaskBytes MakeMask(const MaskRun (&runs)[N])
{
    MaskBytes bytes{};
    for (const MaskRun& run : runs)
        for (int32_t id = run.first; id <= run.last; ++id)
            bytes[static_cast<size_t>(id)] = run.value;
    return bytes;
}

constexpr uint8_t K = kJointKeep;
constexpr uint8_t R = kJointReplace;
constexpr uint8_t B = kJointBlend;

constexpr MaskRun kCrossfadeRuns[] = {{0, 1, R}, {2, 499, B}};
constexpr MaskRun kOverlayRuns[] = {{0, 499, B}};
constexpr MaskRun kMode0Runs[] = {{0, 8, K}, {9, 10, B}, {11, 22, R}, {23, 24, K}, {25, 499, R}};
constexpr MaskRun kMode1Runs[] = {{0, 13, K},    {14, 14, B},   {15, 15, K},   {16, 16, R},
                                  {17, 17, K},   {18, 18, R},   {19, 19, K},   {20, 20, R},
                                  {21, 21, K},   {22, 22, R},   {23, 24, K},   {25, 199, R},
                                  {200, 207, K}, {208, 299, R}, {300, 499, K}};
constexpr MaskRun kMode4Runs[] = {{0, 400, K},   {401, 408, R}, {409, 409, K}, {410, 410, R},
                                  {411, 411, K}, {412, 412, R}, {413, 416, K}, {417, 417, R},
                                  {418, 427, K}, {428, 428, R}, {429, 442, K}, {443, 443, R},
                                  {444, 499, K}};

constexpr MaskBytes kCrossfadeMask = MakeMask(kCrossfadeRuns);
constexpr MaskBytes kOverlayMask = MakeMask(kOverlayRuns);
constexpr MaskBytes kMode0Mask = MakeMask(kMode0Runs);
constexpr MaskBytes kMode1Mask = MakeMask(kMode1Runs);
constexpr MaskBytes kMode4Mask = MakeMask(kMode4Runs);

// Joint 2 is rewritten before each use.
MaskBytes g_joint2CrossfadeMask = kCrossfadeMask;
MaskBytes g_mode3Mask{};
std::atomic<bool> g_mode3Built{false};  // set once the mask is complete

}  // namespace joint_mask_tables

const uint8_t* GetJointMask(JointMask mask)
{
    switch (mask) {
    case JointMask::kCrossfade: return joint_mask_tables::kCrossfadeMask.data();
    case JointMask::kJoint2Crossfade: return joint_mask_tables::g_joint2CrossfadeMask.data();
    case JointMask::kOverlay: return joint_mask_tables::kOverlayMask.data();
    case JointMask::kBlendMode0: return joint_mask_tables::kMode0Mask.data();
    case JointMask::kBlendMode1: return joint_mask_tables::kMode1Mask.data();
    case JointMask::kBlendMode3: return joint_mask_tables::g_mode3Mask.data();
    case JointMask::kBlendMode4: return joint_mask_tables::kMode4Mask.data();
    }
    return nullptr;
}

const uint8_t* GetBlendModeMask(int32_t mode)
{
    switch (mode) {
    case 0: return joint_mask_tables::kMode0Mask.data();
    case 1: return joint_mask_tables::kMode1Mask.data();
    case 3: return joint_mask_tables::g_mode3Mask.data();
    case 4: return joint_mask_tables::kMode4Mask.data();
    default: return nullptr;
    }
}

const uint8_t* PrepareJoint2CrossfadeMask(bool keepJoint2)
{
    joint_mask_tables::g_joint2CrossfadeMask[2] = keepJoint2 ? kJointKeep : kJointReplace;
    return joint_mask_tables::g_joint2CrossfadeMask.data();
}

bool BuildBlendMode3Mask()
{
    if (joint_mask_tables::g_mode3Built.load(std::memory_order_acquire))
        return false;
    joint_mask_tables::g_mode3Mask.fill(kJointKeep);
    for (int32_t id = 400; id <= 442; ++id)
        joint_mask_tables::g_mode3Mask[static_cast<size_t>(id)] = kJointReplace;
    joint_mask_tables::g_mode3Built.store(true, std::memory_order_release);
    return true;
}

bool IsBlendMode3MaskBuilt()
{
    return joint_mask_tables::g_mode3Built.load(std::memory_order_acquire);
}

}  // namespace Character
