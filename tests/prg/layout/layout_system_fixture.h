// The game's layout system over real loaders and the GPU stand-in: the
// files its start-up reads, one made on a device with a font system, and
// its staged start-up stepped load by load.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "layout/layout_system.h"
#include "layout/text/font_system.h"
#include "prg/layout/layout_loader_fixture.h"

namespace layouttest {

class LayoutSystemFixture : public LayoutLoaderFixture {
protected:
    void TearDown() override
    {
        system.reset();
        fonts.ReleaseAll();
        LayoutLoaderFixture::TearDown();
    }

    void WriteFiles(const std::vector<uint8_t>& font, const std::vector<uint8_t>& package,
                    const std::vector<uint8_t>& buttons = Pattern(64))
    {
        temp.Write("layout/btn_texture/btn_tex.qslt", buttons);
        if (!font.empty())
            temp.Write("font/JP/Font_default.g1n", font);
        temp.Write("shader/LAYOUT/LAYOUT.gspk", package);
    }

    Layout::LayoutSystem& Make(qmgl::CGraphicsDevice* on, uint32_t faults = Layout::kFaultNone)
    {
        system = std::make_unique<Layout::LayoutSystem>(on);
        system->SetFontSystem(&fonts);
        system->SetFaults(faults);
        return *system;
    }

    // One update step and one render pass: at most one load starts.
    void Pump()
    {
        first->Step(second);
        Drain();
        queue->ProcessGraphics(nullptr);
    }

    // Initialize once per step until it reports anything but progress.
    std::vector<int32_t> Run(int32_t limit = 200)
    {
        std::vector<int32_t> codes;
        for (int32_t i = 0; i < limit; ++i) {
            const int32_t code = system->Initialize().code;
            codes.push_back(code);
            if (code != Layout::LayoutSystem::kProgress)
                break;
            Pump();
        }
        return codes;
    }

    Font::FontSystem fonts;
    std::unique_ptr<Layout::LayoutSystem> system;
};

}  // namespace layouttest
