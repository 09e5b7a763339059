// The caption tests' rig: the system event layout's panes built in memory
// (hud_extras_layout_builder.h) with texture slots on the icon pictures and
// dictionary entries for the pad pictures and the keyboard pictures the
// tests name, the game input without a pad, and arenas with a player.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "host/os/keyboard_layout.h"
#include "layout/resource/layout_data_resource.h"
#include "prg/game/player/player_rig.h"
#include "qmgl/scl/fake_texture.h"
#include "support/input/game_input_rig.h"
#include "support/layout/hud_extras_layout_builder.h"
#include "support/recording_allocator.h"
#include "support/app/game_layout_services_scope.h"

namespace captiontest {

// Keyboard pictures the tests look for.
inline const std::vector<std::string>& KeyPictureEntries()
{
    static const std::vector<std::string> entries = {"btn_PCKey_Z_off", "btn_PCKey_Z_on", "btn_PCKey_Y_off",
                                                     "btn_PCKey_Y_on", "btn_PCKey_W_off"};
    return entries;
}

// "%02d_<picture>" of both slots.
inline std::vector<std::string> SlotPictureNames()
{
    std::vector<std::string> names;
    for (int32_t slot = 0; slot < 2; ++slot)
        for (const std::vector<std::string>& kind : testsupport::CaptionIconPictures())
            for (const std::string& picture : kind) {
                char name[96];
                std::snprintf(name, sizeof(name), "%02d_%s", slot, picture.c_str());
                names.emplace_back(name);
            }
    return names;
}

class CaptionRig : public testsupport::GameInputRig {
    // The screens read the game through the services the start-up installs.
    testsupport::GameLayoutServicesScope m_gameLayoutServices;

protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        Frame();
        qmgl::scl::CLayout* layout = builder.Build(testsupport::CaptionLayoutPanes());
        ASSERT_NE(layout, nullptr);
        testsupport::GiveCaptionTextureSlots(layout);
        std::vector<std::string> entries = KeyPictureEntries();
        for (const std::vector<std::string>& kind : testsupport::CaptionIconPictures())
            entries.insert(entries.end(), kind.begin(), kind.end());
        testsupport::AddResourceEntries(layout, entries, &texture.texture);
        instance.SetLayout(layout);
    }
    void TearDown() override
    {
        if (Layout() != nullptr)
            testsupport::ClearAssignedTextures(Layout(), SlotPictureNames());
        instance.Release();
        host::os::SetKeyboardLayout(host::os::kKeyboardLayoutUnitedStates);
        Character::SetPlayerCharacter(nullptr);
        GameInputRig::TearDown();
    }

    qmgl::scl::CLayout* Layout() const { return instance.GetLayout(); }
    qmgl::scl::CPane* Pane(const char* name) const { return Layout()->FindPane(name); }
    bool Visible(const char* name) const
    {
        const qmgl::scl::CPane* pane = Pane(name);
        return pane != nullptr && pane->IsVisibleInTree();
    }
    // The entry the picture pane was given; null for none.
    const qmgl::scl::S_RESOURCE_VALUE* Picture(const char* pane) const
    {
        return testsupport::AssignedTexture(Layout(), pane);
    }
    const qmgl::scl::S_RESOURCE_VALUE* Entry(const char* name) const { return Layout()->FindResource(name); }
    void ConnectPad(bool connected)
    {
        if (connected)
            env.backend.ConnectGamepad(0);
        else
            env.backend.DisconnectGamepad(0);
        Frame();
        ASSERT_EQ(System::Input::IsPadConnected(0), connected);
    }
    Game::Player::PlayerObject* MakePlayer()
    {
        Game::Player::PlayerObject* player = players.Make(0);
        if (player != nullptr)
            Character::SetPlayerCharacter(player->GetCharacter());
        return player;
    }

    testsupport::PlayerRig players;
    scltest::FakeTexture texture{8, 8};
    testsupport::RecordingAllocator heap;
    testsupport::PaneTreeBuilder builder{&heap};
    Layout::LayoutInstance instance;
};

}  // namespace captiontest
