// Builds PAC0 pose-key clips and the pose blocks of a pose library for tests.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

struct PAC0Key {
    uint8_t pose = 0;
    uint8_t weight = 127;
    uint8_t duration = 1;
};

struct PAC0Spec {
    std::string magic = "PAC0";
    std::string version = "2_00";
    uint32_t frames = 30;
    uint16_t rateCode = 30;
    std::array<uint8_t, 3> basePoses{};
    std::array<std::vector<PAC0Key>, 3> channels;
};
std::vector<uint8_t> BuildPAC0(const PAC0Spec& spec);

struct PoseRecordSpec {
    uint16_t id = 0;
    std::array<float, 3> scale{1, 1, 1};
    std::array<float, 4> translation{0, 0, 0, 0};
    std::array<float, 4> rotation{0, 0, 0, 1};
};
// A pose block of kind 12 (48-byte records with scale) or 13 (32 bytes).
std::vector<uint8_t> BuildPoseBlock(uint8_t kind, const std::vector<PoseRecordSpec>& records);

}  // namespace testsupport
