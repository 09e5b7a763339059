// A text-console target that records what the console draws, and the
// helper that turns the recorded quads back into text.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmgl/device/console/text_console.h"

namespace devicetest {

class RecordingTarget final : public qmgl::ITextConsoleTarget {
public:
    void BindFontTexture(qmgl::CTextureSet*, int32_t row) override { binds.push_back(row); }
    void DrawQuad(const qmgl::S_TEXT_QUAD& quad) override { quads.push_back(quad); }
    void DrawLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint32_t colour) override
    {
        lines.push_back({x0, y0, x1, y1, colour});
    }
    uint32_t Select2DPixelShader(uint32_t index) override
    {
        const uint32_t previous = shader;
        shader = index;
        selections.push_back(index);
        return previous;
    }
    uint32_t GetRefreshRate() const override { return refreshRate; }

    struct Line {
        int32_t x0, y0, x1, y1;
        uint32_t colour;
    };
    std::vector<int32_t> binds;
    std::vector<qmgl::S_TEXT_QUAD> quads;
    std::vector<Line> lines;
    std::vector<uint32_t> selections;
    uint32_t shader = 0;
    uint32_t refreshRate = 60;
};

// The text of a fixed-font console at the origin with 8 x 16 pixel cells,
// one string per line.
inline std::vector<std::string> Lines(const RecordingTarget& target)
{
    std::vector<std::string> lines;
    for (const qmgl::S_TEXT_QUAD& quad : target.quads) {
        const auto line = static_cast<size_t>(quad.y0 / 16);
        if (lines.size() <= line)
            lines.resize(line + 1);
        const int32_t glyph =
            static_cast<int32_t>(quad.v0 * 8.0f + 0.5f) * 16 + static_cast<int32_t>(quad.u0 * 16.0f + 0.5f);
        const auto column = static_cast<size_t>(quad.x0 / 8);
        if (lines[line].size() <= column)
            lines[line].resize(column + 1, ' ');
        lines[line][column] = static_cast<char>(glyph);
    }
    return lines;
}

}  // namespace devicetest
