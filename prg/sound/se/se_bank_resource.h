// Sound::SeBankResource: a sound-effect bank (".sed") read by a resource
// loader and set up on the update thread. The file is a packed container
// (byte 8 = 0, byte 10 = 1) whose entry 0 is a wave-bank header file and
// entry 1 a wave-bank data file; Parse turns them into the sound device's
// header and data resources, which the voice pool loads when the bank is
// registered.
//
// ".sed" header words read (little-endian, offsets from the file start):
//   20  entry count
//   32  offset of the entry-offset table (count words; a 0 word: absent)
//   36  offset of the entry-size table (count words; 0: no table, sizes 0)
#pragma once
#include <cstdint>

#include "system/resource/file/file_backed_resource.h"

namespace qmgl {
class CSoundDeviceResource;
class CWaveBankHeaderResource;
class CWaveBankDataResource;
}  // namespace qmgl

namespace Sound {

// Header words of a ".sed" file, and the smallest file that holds them.
constexpr uint64_t kSedCountWord = 20;
constexpr uint64_t kSedOffsetTableWord = 32;
constexpr uint64_t kSedSizeTableWord = 36;
constexpr uint64_t kSedMinimumSize = 40;

class SeBankResource final : public System::FileBackedResource<System::NonGraphicsResource> {
public:
    using System::FileBackedResource<System::NonGraphicsResource>::FileBackedResource;
    ~SeBankResource() override;

    void Parse() override;

    // Builds header and data from a whole ".sed" image through the sound
    // system's device (or the one given). False, both parts null, when the
    // image is refused: shorter than the header, not a packed container, or
    // a table or entry reaching past the end.
    bool ParseImage(const uint8_t* bytes, uint64_t size);
    bool ParseImage(const uint8_t* bytes, uint64_t size, qmgl::CSoundDeviceResource* device);

    qmgl::CWaveBankHeaderResource* header = nullptr;
    qmgl::CWaveBankDataResource* data = nullptr;
};

}  // namespace Sound
