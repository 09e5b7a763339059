// The photo-mode tests' rig: the loader fixture with a layout system on
// its device (for binding texture lists), screen layouts built in memory,
// and texture lists of the photo-mode folder written into the mounted
// content folder.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "layout/layout_system.h"
#include "prg/layout/layout_loader_fixture.h"
#include "prg/layout/screen_layout_rig.h"
#include "support/scl/qslt_writer.h"

namespace phototest {

class PhotoModeRig : public layouttest::LayoutLoaderFixture {
protected:
    void SetUp() override
    {
        LayoutLoaderFixture::SetUp();
        Layout::LayoutSystem::Create(device);
    }
    // Subclasses drop their layouts' lists first.
    void TearDown() override
    {
        rig.ReleaseAll();
        Layout::LayoutSystem::DestroyInstance();
        LayoutLoaderFixture::TearDown();
    }
    // "layout/ex_texture/photo_mode/<name>.qslt" holding one entry.
    void WriteList(const std::string& name)
    {
        testsupport::QsltSpec spec;
        testsupport::QsltEntry entry;
        entry.name = "inner_" + name;
        spec.entries = {entry};
        temp.Write("layout/ex_texture/photo_mode/" + name + ".qslt", testsupport::WriteQslt(spec));
    }
    bool Queued(Layout::LayoutBase* layout)
    {
        layout->QueueDraw(rig.Frame(), nullptr);
        return !rig.TakeQueued().empty();
    }

    layouttest::ScreenLayoutRig rig;
};

}  // namespace phototest
