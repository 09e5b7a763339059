#include "support/movie/vc1_codec_headers.h"

namespace testsupport {

namespace {

// Bits written most significant first, for codec headers.
class HeaderBits {
public:
    HeaderBits& Put(uint32_t value, int bits)
    {
        for (int i = bits - 1; i >= 0; --i) {
            if (m_used % 8 == 0)
                bytes.push_back(0);
            if ((value >> i) & 1)
                bytes.back() |= uint8_t(0x80 >> (m_used % 8));
            ++m_used;
        }
        return *this;
    }
    std::vector<uint8_t> bytes;

private:
    int m_used = 0;
};

}  // namespace

std::vector<uint8_t> Wmv9Header(bool reserved)
{
    HeaderBits b;
    b.Put(1, 2)            // main profile
        .Put(0, 1)         // no 4:1:1
        .Put(0, 1)         // no sprites
        .Put(7, 3)         // frame rate class
        .Put(31, 5)        // bit rate class
        .Put(1, 1)         // loop filter
        .Put(0, 1)         // no X8 intra frames
        .Put(0, 1)         // no multiple resolutions
        .Put(1, 1)         // fast transform
        .Put(0, 1)         // no fast chroma motion
        .Put(0, 1)         // no extended motion vectors
        .Put(0, 2)         // no quantiser changes
        .Put(1, 1)         // variable transform sizes
        .Put(reserved, 1)  // reserved: must be 0
        .Put(0, 1)         // no overlap
        .Put(0, 1)         // no resync markers
        .Put(0, 1)         // no range reduction
        .Put(0, 3)         // no B frames
        .Put(0, 2)         // implicit quantiser
        .Put(0, 1)         // no interpolation flag
        .Put(1, 1);        // current bit stream version
    return b.bytes;
}

std::vector<uint8_t> Vc1Header(bool entryPoint)
{
    HeaderBits b;
    b.Put(0x0000010F, 32)
        .Put(3, 2)           // advanced profile
        .Put(1, 3)           // level
        .Put(1, 2)           // 4:2:0
        .Put(7, 3)           // frame rate class
        .Put(31, 5)          // bit rate class
        .Put(0, 1)           // no post-processing
        .Put(160 / 2 - 1, 12)  // coded width
        .Put(90 / 2 - 1, 12)   // coded height
        .Put(0, 1)           // no pull-down
        .Put(0, 1)           // progressive
        .Put(0, 1)           // no frame counter
        .Put(0, 1)           // no interpolation flag
        .Put(1, 1)           // reserved
        .Put(0, 1)           // no segmented frames
        .Put(0, 1)           // no display information
        .Put(0, 1)           // no buffer parameters
        .Put(1, 1).Put(0, 7);  // stop bit, aligned
    if (entryPoint) {
        b.Put(0x0000010E, 32)
            .Put(0, 1)  // no broken link
            .Put(1, 1)  // closed entry
            .Put(0, 1)  // no pan-scan
            .Put(0, 1)  // no reference distance
            .Put(1, 1)  // loop filter
            .Put(0, 1)  // no fast chroma motion
            .Put(0, 1)  // no extended motion vectors
            .Put(0, 2)  // no quantiser changes
            .Put(1, 1)  // variable transform sizes
            .Put(0, 1)  // no overlap
            .Put(0, 2)  // implicit quantiser
            .Put(0, 1)  // no coded size
            .Put(0, 1)  // no luma range map
            .Put(0, 1)  // no chroma range map
            .Put(1, 1).Put(0, 7);
    }
    return b.bytes;
}

}  // namespace testsupport
