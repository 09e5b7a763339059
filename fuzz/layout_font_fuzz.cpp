// Fuzzes the layout system's use of fonts: the input is a font stream. A
// font the loader accepts is registered with a layout system and measured
// line by line, with face indices inside and outside the font, so that no
// metric read can leave the loaded copy.
#include <cstdint>
#include <cstdlib>

#include "fuzz_check.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/text/font_metrics.h"
#include "qmgl/scl/text/n1g_font.h"

namespace {

using fuzz::Check;

qmgl::scl::CLayoutSystem* LayoutFontSystem()
{
    static qmgl::scl::CLayoutSystem* system = [] {
        static uint8_t block[8 << 20];
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = 0;
        qmgl::CEngineContext::Create(block, sizeof(block), &params);
        qmgl::scl::S_LAYOUT_SYSTEM_SETTINGS settings;
        settings.jobAllocatorSize = 4096;
        settings.layoutDataAllocatorSize = 4096;
        settings.textAllocatorSize = 4096;
        settings.auxiliaryAllocatorSize = 0;
        return qmgl::scl::CreateLayoutSystem(nullptr, nullptr, nullptr, settings);
    }();
    return system;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    qmgl::scl::CLayoutSystem* system = LayoutFontSystem();
    Check(system != nullptr);
    qmgl::CByteArrayInputStream stream;
    stream.Open(data, 0, size);
    qmgl::scl::CN1GFont* font = qmgl::scl::LoadN1GFont(&stream, nullptr);
    if (font == nullptr)
        return 0;
    Check(system->SetFontSystem(font, nullptr, nullptr));
    Check(system->GetGlyphTypeFlag() == qmgl::scl::IsGlyphType2Font(font));
    // A text from the input's own bytes, with line breaks, in every face and one past the last.
    char16_t text[65] = {};
    int32_t faces[65] = {};
    const size_t length = size / 2 < 64 ? size / 2 : 64;
    const int32_t faceCount = static_cast<int32_t>(font->GetSubFontCount());
    for (int32_t face = 0; face <= faceCount; ++face) {
        for (size_t i = 0; i < length; ++i) {
            text[i] = static_cast<char16_t>(data[2 * i] | (data[2 * i + 1] << 8));
            if (text[i] == 0)
                text[i] = u'\n';
            faces[i] = face;
        }
        text[length] = 0;
        const int32_t lines = qmgl::scl::CountLines(text);
        for (int32_t line = -1; line <= lines; ++line)
            qmgl::scl::MeasureLine(text, font, face, 1.5f, 1, line);
        const int32_t width = qmgl::scl::MeasureString(text, faces, font, 1.0f, 0, 1.0f, false);
        if (face == faceCount && length > 0)
            Check(width == -1);
        qmgl::scl::MeasureStringCeil(text, faces, font, 0.5f, 2, 2.0f, true);
        qmgl::scl::GetGlyphVerticalExtent(font, static_cast<uint32_t>(face), text[0], 1.0f, 0);
        qmgl::scl::GetLineHeight(font, static_cast<uint32_t>(face), 1.0f, 0);
    }
    system->ClearFont();
    font->ReleaseReference();
    return 0;
}
