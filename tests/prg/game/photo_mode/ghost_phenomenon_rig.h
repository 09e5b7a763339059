// The ghost phenomenon's rig: the photo-mode layout rig with the two
// phenomenon layouts (kinds 118 and 119) loaded and dressed in memory, a
// layout system for binding their texture lists, picture lists written
// into the content folder, a settable local clock and a player character
// that can be placed.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/character_manager.h"
#include "host/os/local_time.h"
#include "layout/layout_system.h"
#include "layout/photo/photo_mode_ghost_phenomenon_hand_layout.h"
#include "layout/photo/photo_mode_ghost_phenomenon_layout.h"
#include "prg/game/photo_mode/photo_mode_rig.h"
#include "qmgl/core/math/math_types.h"
#include "support/scl/qslt_writer.h"

namespace phototest {

// The local time the phenomenon reads, set by the tests.
inline int32_t g_phenomenonHour = 12;
inline int32_t g_phenomenonMinute = 0;

// A winter day, so that no change of summer time falls near the hour.
inline int64_t PhenomenonTestClock()
{
    host::os::CalendarTime local;
    local.year = 2026;
    local.month = 1;
    local.day = 15;
    local.hour = g_phenomenonHour;
    local.minute = g_phenomenonMinute;
    int64_t seconds = 0;
    EXPECT_TRUE(host::os::LocalToUnixSeconds(local, &seconds));
    return seconds;
}

class GhostPhenomenonRig : public PhotoModeLayoutRig {
protected:
    void SetUp() override
    {
        PhotoModeLayoutRig::SetUp();
        if (Layout::LayoutSystem::GetInstance() == nullptr) {
            Layout::LayoutSystem::Create(device);
            ownsLayoutSystem = true;
        }
        manager->RequestLoad(Layout::PhotoModeGhostPhenomenonLayout::kKind, false);
        manager->RequestLoad(Layout::PhotoModeGhostPhenomenonHandLayout::kKind, false);
        manager->Update();
        LoadAndSetUp();
        Dress(Picture(), testsupport::PhotoGhostPanes(), {"FADE_IN"}, "miko");
        Dress(Hands(), testsupport::PhotoHandPanes(), {"TEGATA_TOUMEI"}, "tegata");
        SetTime(12, 0);
        Character::CharacterManager::Initialize();
    }
    void TearDown() override
    {
        Character::SetPlayerCharacter(nullptr);
        Character::CharacterManager::Shutdown();
        if (Picture() != nullptr) {
            testsupport::ClearAssignedTextures(Picture()->GetLayoutInstance()->GetLayout(), {"miko"});
            Picture()->Cleanup();
        }
        Layout::LayoutManager::Destroy();
        if (ownsLayoutSystem)
            Layout::LayoutSystem::DestroyInstance();
        // A bound picture keeps its textures in its layout, and the render
        // side lets go of one layout per pass: every layout goes before the
        // device does.
        for (int i = 0; i < kReleasePasses && queue->CountGraphicsSetups() != 0; ++i) {
            queue->ProcessGraphics(nullptr);
            queue->ProcessData();
        }
        PhotoModeLayoutRig::TearDown();
    }

    static void SetTime(int32_t hour, int32_t minute)
    {
        g_phenomenonHour = hour;
        g_phenomenonMinute = minute;
    }
    static Layout::PhotoModeGhostPhenomenonLayout* Picture() { return Layout::GetPhotoModeGhostPhenomenon(); }
    static Layout::PhotoModeGhostPhenomenonHandLayout* Hands() { return Layout::GetPhotoModeGhostPhenomenonHand(); }

    // "layout/ex_texture/photo_mode/<name>.qslt" holding one entry.
    void WriteList(const std::string& name)
    {
        testsupport::QsltSpec spec;
        testsupport::QsltEntry entry;
        entry.name = "inner_" + name;
        spec.entries = {entry};
        temp.Write("layout/ex_texture/photo_mode/" + name + ".qslt", testsupport::WriteQslt(spec));
    }
    // A player character standing at the point.
    void PlacePlayer(float x, float y, float z)
    {
        if (player == nullptr) {
            player = Character::CharacterManager::CreateCharacter(1, 1, 0);
            ASSERT_NE(player, nullptr);
            Character::SetPlayerCharacter(player);
        }
        Math::Matrix44 world{};
        world.r[3] = Math::Vector4{x, y, z, 1.0f};
        player->SetWorldMatrix(world);
    }

    Character::CharacterObject* player = nullptr;
    bool ownsLayoutSystem = false;

private:
    static constexpr int kReleasePasses = 1000;

    void Dress(Layout::LayoutBase* layout, const testsupport::PaneSpec& root, const std::vector<std::string>& names,
               const char* picture)
    {
        ASSERT_NE(layout, nullptr);
        qmgl::scl::CLayout* tree = builder.Build(root, {}, testsupport::PhotoAnimations(names));
        ASSERT_NE(tree, nullptr);
        testsupport::GiveTextureSlots(tree, {picture});
        layout->GetLayoutInstance()->SetLayout(tree);
        // The handles bind to the dressed tree.
        layout->Setup();
    }
};

}  // namespace phototest
