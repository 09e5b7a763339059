// The rig of the art book layout tests: the loader fixture with the two art
// book message files loaded (slots 20 and 22, every text its own id in
// decimal), screen layouts built in memory, the text language and the
// regional title variant, and probes of pane texts, shown flags and
// animation frames.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/platform/platform.h"
#include "system/singleton_ptr.h"
#include "host/store/store.h"
#include "host/store/store_script.h"
#include "layout/message/msg_manager.h"
#include "character/option/option_manager.h"
#include "prg/layout/screen_layout_rig.h"
#include "prg/system/loader_fixture.h"
#include "qmgl/scl/animation/animation.h"
#include "support/layout/art_book_layout_builder.h"
#include "support/layout/fmsg_writer.h"

namespace artbooklayouttest {

// The art book's two message slots.
inline constexpr int32_t kArtBookMessageSlots[] = {20, 22};

class ArtBookLayoutRig : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        Menu::OptionManager::GetInstance()->SetTextLanguage(1);
        for (int32_t slot : kArtBookMessageSlots) {
            std::vector<std::u16string> texts;
            for (int32_t i = 0; i < Message::kMessageIdsPerSlot; ++i) {
                const std::string id = std::to_string(slot * Message::kMessageIdsPerSlot + i);
                texts.emplace_back(id.begin(), id.end());
            }
            const std::string name = "text/dab" + std::to_string(slot) + ".fmsg";
            temp.Write(name, testsupport::BuildFmsg(texts));
            Message::MsgManager::GetInstance()->LoadFile(slot, ("RES:/" + name).c_str());
        }
        LoadAll();
    }
    // Subclasses drop their layout objects first.
    void TearDown() override
    {
        layouts.ReleaseAll();
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
        SetRegionalTitleVariant(false);
        LoaderFixture::TearDown();
    }

    // The platform started in a country of the regional variant, or reset.
    static void SetRegionalTitleVariant(bool regional)
    {
        System::ResetPlatform();
        host::store::ResetScript();
        if (!regional)
            return;
        host::store::Script script;
        script.country = "US";
        host::store::SetScript(script);
        ASSERT_TRUE(System::InitializePlatform());
        System::StartPlatformCallbacks();
        ASSERT_TRUE(System::IsRegionalTitleVariant());
    }

    // Releases a rig's layouts through the setup queue, which destroys them
    // on its passes: a rig of the test's own must outlive them.
    void ReleaseNow(layouttest::ScreenLayoutRig& rig)
    {
        rig.ReleaseAll();
        for (int32_t i = 0; i < 8; ++i) {
            queue->ProcessGraphics(nullptr);
            queue->ProcessData();
        }
    }
    const qmgl::scl::CLayout* LayoutAt(int32_t index) const
    {
        return static_cast<const qmgl::scl::CLayout*>(layouts.LayoutOf(index));
    }
    std::u16string Text(const char* pane, int32_t index = 0) const
    {
        return testsupport::ArtBookPaneText(LayoutAt(index), pane);
    }
    bool Shown(const char* pane, int32_t index = 0) const
    {
        return testsupport::ArtBookPaneShown(LayoutAt(index), pane);
    }
    float Frame(const char* animation, int32_t index = 0) const
    {
        const qmgl::scl::CAnimation* found = layouts.FindAnimation(animation, index);
        return found != nullptr ? found->GetFrame() : -1.0f;
    }
    bool Playing(const char* animation, int32_t index = 0) const { return layouts.Playing(animation, index); }
    // The names of `names` whose animation plays on layout `index`.
    std::vector<std::string> PlayingOf(const std::vector<std::string>& names, int32_t index = 0) const
    {
        std::vector<std::string> playing;
        for (const std::string& name : names)
            if (Playing(name.c_str(), index))
                playing.push_back(name);
        return playing;
    }

    layouttest::ScreenLayoutRig layouts;
};

}  // namespace artbooklayouttest
