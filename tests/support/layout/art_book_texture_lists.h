// The art book's page texture lists: one file per picture in the content
// folder, holding one texture entry.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "support/scl/qslt_writer.h"
#include "support/temp_directory.h"

namespace testsupport {

struct ArtBookTextureSize {
    int16_t width;
    int16_t height;
};

// "layout/ex_texture/dab/<image>.qslt" with one entry named `entry`. With a
// size the texture has it (rows of width x 4 bytes); without, the writer's
// default texture.
inline void WriteArtBookTextureList(const TempDirectory& folder, const std::string& image, const std::string& entry,
                                    std::optional<ArtBookTextureSize> size = std::nullopt)
{
    QsltSpec spec;
    QsltEntry texture;
    texture.name = entry;
    if (size) {
        texture.texture.width = size->width;
        texture.texture.height = size->height;
        texture.texture.rowSize = 0;
    }
    spec.entries = {texture};
    folder.Write("layout/ex_texture/dab/" + image + ".qslt", WriteQslt(spec));
}

}  // namespace testsupport
