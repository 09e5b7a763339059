// Screen capture: an uncompressed 32-bit bitmap writer for render targets,
// and the draw callback that copies one image of a drawn frame into an
// off-screen target and writes it as
// "<folder>/screen_capture(YYYY-MM-DD-hh-mm-ss).bmp" after present
// (RenderFrame::QueueScreenCapture).
//
// The bitmap: the 54-byte header (width, minus the height: rows top to
// bottom, 32 bits per pixel, no compression), then each row of
// width x 4 bytes in the order blue, green, red, alpha.
//
// Thread rules: the writer and the callback's hooks run on the render thread.
#pragma once
#include <cstdint>

namespace host::os {
struct CalendarTime;
}  // namespace host::os

namespace qmgl {
class COutputStream;
class CTexture;
}  // namespace qmgl

namespace Graphics {

constexpr uint32_t kBitmapHeaderBytes = 54;
// The longest capture path, without its terminating zero.
constexpr uint32_t kCapturePathLength = 1024;

// Pixels a bitmap is written from: rows of width x 4 bytes `pitch` bytes
// apart, in the format's channel order (9: red, green, blue, alpha; 1: blue,
// green, red, alpha, the file's own order).
class BitmapSource {
public:
    virtual ~BitmapSource() = default;
    virtual int32_t GetWidth() const = 0;
    virtual int32_t GetHeight() const = 0;
    // The format code (low 7 bits of the texture's packed word).
    virtual uint32_t GetFormat() const = 0;
    // The mapped rows and their pitch (0: the map failed).
    virtual uint32_t Map(const uint8_t** rows) = 0;
    virtual void Unmap() = 0;
};

// Header and rows into `out` through a row buffer from the engine's default
// allocator; false (having written nothing) for a format other than 1 or 9,
// a size the header cannot hold, a pitch below width x 4 or no row buffer,
// and false when the map or a write fails.
bool WriteBitmap(BitmapSource* source, qmgl::COutputStream* out);
// The same from a render target into the file at `path` (engine file
// system). False, with no file made, when the row buffer cannot be had or
// the file cannot be opened.
bool WriteRenderTargetBitmap(qmgl::CTexture* target, const char* path);

// "<folder>/screen_capture(YYYY-MM-DD-hh-mm-ss).bmp" of a local time, cut
// to kCapturePathLength characters; `out` holds kCapturePathLength + 1.
void FormatCapturePath(char* out, const char* folder, const host::os::CalendarTime& local);

// Where a capture copies from: 0 the scene target at the end of the 3D
// frame, 1 the scene target after the 2D frame, 2 the second-screen target
// after the 2D frame; other values copy nothing.
enum CaptureSource : int32_t {
    kCaptureScene3D = 0,
    kCaptureScene2D = 1,
    kCaptureSecondScreen = 2,
};

}  // namespace Graphics
