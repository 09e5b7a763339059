// The inventory layouts on layouts built in memory, over the Finder parts
// fixture (a layout manager, a player object, the Finder customisation and
// the mission kind through a start point), with message files whose every
// text is its own id (overridable) and probes of texts, shown panes and
// the animations a handle runs.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "system/singleton_ptr.h"
#include "layout/object/layout_object.h"
#include "layout/message/msg_manager.h"
#include "layout/message/msg_text_ids.h"
#include "prg/layout/finder/finder_parts_fixture.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmgl/scl/pane/text/text_box_pane.h"
#include "support/layout/fmsg_writer.h"
#include "support/layout/finder_part_panes.h"
#include "support/layout/hud_extras_layout_builder.h"

namespace inventorytest {

class InventoryLayoutFixture : public finderparts::FinderPartsFixture {
protected:
    void TearDown() override
    {
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        queue->ProcessData();
        FinderPartsFixture::TearDown();
    }
    // Message slots 0, 1, the extra ones and any slot named in the
    // overrides: every text its id in decimal unless overridden.
    void LoadMessages(const std::map<int32_t, std::u16string>& overrides = {}, std::vector<int32_t> extraSlots = {})
    {
        std::vector<int32_t> slots = {0, 1};
        slots.insert(slots.end(), extraSlots.begin(), extraSlots.end());
        for (const auto& [id, text] : overrides) {
            const int32_t slot = id / Message::kMessageIdsPerSlot;
            if (slot > 1 && std::find(slots.begin(), slots.end(), slot) == slots.end())
                slots.push_back(slot);
        }
        for (int32_t slot : slots) {
            std::vector<std::u16string> texts;
            for (int32_t i = 0; i < Message::kMessageIdsPerSlot; ++i) {
                const int32_t id = slot * Message::kMessageIdsPerSlot + i;
                const auto found = overrides.find(id);
                const std::string plain = std::to_string(id);
                texts.push_back(found != overrides.end() ? found->second : std::u16string(plain.begin(), plain.end()));
            }
            const std::string name = "text/inventory" + std::to_string(slot) + ".fmsg";
            temp.Write(name, testsupport::BuildFmsg(texts));
            Message::MsgManager::GetInstance()->LoadFile(slot, ("RES:/" + name).c_str());
        }
        LoadAll();
    }
    std::u16string Text(const char* pane, int32_t index = 0) const
    {
        const auto* box = static_cast<const qmgl::scl::CTextBoxPane*>(rig.Pane(pane, index));
        const char16_t* text = box != nullptr ? box->GetCurrentText() : nullptr;
        return text != nullptr ? std::u16string(text) : u"<null>";
    }
    bool Shown(const char* pane, int32_t index = 0) const { return testsupport::ShownItself(rig.Pane(pane, index)); }
    // The handle's current animation is `name` (the part's prefixed name
    // for part handles) and it is running.
    static bool Runs(const Layout::LayoutObject& handle, const std::string& name)
    {
        const qmgl::scl::CAnimation* animation = handle.GetCurrentAnimation();
        return animation != nullptr && animation->IsPlaying() && animation->GetResource() != nullptr &&
               animation->GetResource()->HasName(name.c_str());
    }
    static std::string Part(int32_t index, const char* name) { return Layout::MakePartName(index, name); }
    // Texture entries of these names (bound to a dummy record, never drawn)
    // in the layout's dictionary, and one texture slot on every picture
    // pane, so that the entry a pane was given can be read back.
    static void BindTextureNames(qmgl::scl::CLayout* layout, const std::vector<std::string>& names)
    {
        static void* const kNoTexture = nullptr;
        layout->GrowResources(static_cast<uint32_t>(names.size()));
        for (const std::string& name : names)
            layout->BindPointer(name.c_str(), &kNoTexture, false);
        for (uint32_t i = 0; i < layout->GetPaneCount(); ++i)
            if (qmgl::scl::CPane* pane = layout->FindPaneByIndex(static_cast<int32_t>(i));
                pane != nullptr && pane->GetKindCode() == testsupport::kFinderPanePicture)
                pane->SetTextureMapCount(1);
    }
};

}  // namespace inventorytest
