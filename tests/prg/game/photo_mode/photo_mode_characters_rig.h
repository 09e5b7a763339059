// The posed characters' rig: the game's arenas and character manager, a
// scripted loader (pending banks, free slots, which load sets are present
// and ready, every request and release logged) whose copies carry a
// recording skeleton with joints 0, 2, 5, 6 and 12 about their placement,
// a scripted pad (pressed and held actions, both sticks), and a recording
// photo camera whose eye and look-at the tests set.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <initializer_list>
#include <map>
#include <set>
#include <vector>

#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/photo_mode/characters/photo_mode_characters.h"
#include "game/photo_mode/photo_mode_io.h"
#include "game/photo_mode/characters/photo_mode_loader.h"
#include "prg/character/recording_model.h"
#include "support/arena_scope.h"
#include "support/game/recording_camera.h"

namespace phototest {

namespace PM = Game::PhotoMode;

// Joint heights of the fixture skeleton over its placement: joint 0 at the
// feet, 2 the body, 5 and 6 the face, 12 the head.
constexpr float kFixtureJoint2Height = 100.0f;
constexpr float kFixtureJoint12Height = 160.0f;

// A skeleton with joints 0, 2, 5, 6 and 12 (or without 5) standing at `at`,
// its face (joints 5 and 6) `face` units from joint 2 along +z.
inline void StandSkeleton(testsupport::RecordingSkeleton& skeleton, const Math::Vector4& at, bool withJoint5,
                          float face = 10.0f)
{
    if (withJoint5)
        skeleton.SetJoints({0, 2, 5, 6, 12});
    else
        skeleton.SetJoints({0, 2, 6, 12});
    auto put = [&skeleton](int32_t joint, float x, float y, float z) {
        if (skeleton.joints.count(joint) != 0)
            skeleton.joints[joint].r[3] = Math::Vector4{x, y, z, 1.0f};
    };
    put(0, at.x, at.y, at.z);
    put(2, at.x, at.y + kFixtureJoint2Height, at.z);
    put(5, at.x - 5.0f, at.y + kFixtureJoint2Height, at.z + face);
    put(6, at.x + 5.0f, at.y + kFixtureJoint2Height, at.z + face);
    put(12, at.x, at.y + kFixtureJoint12Height, at.z);
}

inline void GiveSkeleton(Character::CharacterObject* c, testsupport::RecordingSkeleton& skeleton)
{
    c->model = skeleton.Model();
    c->modelOps = &testsupport::RecordingSkeletonOperations();
}

class ScriptedPhotoLoader : public PM::PhotoModeLoader {
public:
    bool IsPhotoBankPending() override { return photoPending; }
    bool AreCommonBanksPending() override { return commonPending; }
    bool HasFreeSlot() override { return freeSlot; }
    bool RequestList(const std::vector<int32_t>& list) override
    {
        if (!freeSlot)
            return false;
        requests.push_back(list);
        photoPending = true;
        return true;
    }
    // Released sets are gone at once.
    void ReleaseList(const std::vector<int32_t>& list) override
    {
        releases.push_back(list);
        for (int32_t id : list) {
            present.erase(id);
            ready.erase(id);
        }
    }
    bool IsPresent(int32_t loadSet) override { return present.count(loadSet) != 0; }
    bool IsReady(int32_t loadSet) override { return ready.count(loadSet) != 0; }
    bool IsReleasing(int32_t loadSet) override { return releasing.count(loadSet) != 0; }
    int32_t GetCharacterLoadSet(int32_t type) override
    {
        return unloadableTypes.count(type) != 0 ? -1 : CharacterSetOf(type);
    }
    int32_t GetItemLoadSet(int32_t) override { return -1; }
    Character::CharacterObject* CreateCopy(int32_t type, int32_t, const Math::Matrix44& placement) override
    {
        Character::CharacterObject* copy = Character::CharacterManager::CreateCharacterEx(type, ++nextId, 0, true);
        if (copy == nullptr)
            return nullptr;
        skeletons.emplace_back();
        StandSkeleton(skeletons.back(), placement.r[3], true);
        GiveSkeleton(copy, skeletons.back());
        copy->SetWorldMatrix(placement);
        copies.push_back(copy);
        return copy;
    }
    void ReleaseCopy(Character::CharacterObject* copy) override
    {
        copies.erase(std::remove(copies.begin(), copies.end(), copy), copies.end());
        copy->model = nullptr;
        copy->modelOps = nullptr;
        Character::CharacterManager::ReleaseCharacter(copy);
        ++releasedCopies;
    }

    static int32_t CharacterSetOf(int32_t type) { return 1000 + type; }
    // Every requested set is now present and ready, the bank idle.
    void FinishRequests()
    {
        photoPending = false;
        for (const std::vector<int32_t>& list : requests)
            for (int32_t id : list) {
                present.insert(id);
                ready.insert(id);
            }
    }
    void MakeReady(int32_t type)
    {
        present.insert(CharacterSetOf(type));
        ready.insert(CharacterSetOf(type));
    }

    bool photoPending = false;
    bool commonPending = false;
    bool freeSlot = true;
    std::set<int32_t> present;
    std::set<int32_t> ready;
    std::set<int32_t> releasing;
    // Types without a character load set.
    std::set<int32_t> unloadableTypes;
    std::vector<std::vector<int32_t>> requests;
    std::vector<std::vector<int32_t>> releases;
    std::vector<Character::CharacterObject*> copies;
    std::deque<testsupport::RecordingSkeleton> skeletons;
    int32_t releasedCopies = 0;
    uint16_t nextId = 9000;
};

class ScriptedCharacterIo : public PM::PhotoModeIo {
public:
    bool IsActionPressed(int32_t action) override { return pressed.count(action) != 0; }
    void PlaySound(int32_t id) override { sounds.push_back(id); }
    bool IsActionHeld(int32_t action) override { return held.count(action) != 0; }
    void GetStick(int32_t stick, float* x, float* y) override
    {
        *x = stick == 0 ? left[0] : right[0];
        *y = stick == 0 ? left[1] : right[1];
    }
    void Clear()
    {
        pressed.clear();
        held.clear();
        left[0] = left[1] = right[0] = right[1] = 0.0f;
    }
    std::set<int32_t> pressed;
    std::set<int32_t> held;
    float left[2] = {0.0f, 0.0f};
    float right[2] = {0.0f, 0.0f};
    std::vector<int32_t> sounds;
};

class PhotoModeCharactersRig : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        PM::SetPhotoModeLoader(&loader);
        PM::SetPhotoModeIo(&io);
        Game::Camera::CameraManager::BeginPhotoModeCamera();
        SetCamera(Math::Vector4{0.0f, 0.0f, -1000.0f, 1.0f}, Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f});
    }
    void TearDown() override
    {
        if (characters.GetPlayer() != nullptr)
            characters.Restore();
        characters.Destroy();
        Game::Camera::CameraManager::EndPhotoModeCamera();
        Character::SetPlayerCharacter(nullptr);
        PM::SetPhotoModeIo(nullptr);
        PM::SetPhotoModeLoader(nullptr);
        for (Character::CharacterObject* c : placed)
            c->model = nullptr;
        Character::CharacterManager::Shutdown();
    }
    void SetCamera(const Math::Vector4& eye, const Math::Vector4& lookAt)
    {
        camera.view.eye = eye;
        camera.view.target = lookAt;
    }
    // A character of the scene at `at` with the fixture skeleton.
    Character::CharacterObject* Place(int32_t type, uint16_t id, const Math::Vector4& at, bool withJoint5 = true)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(type, id, 0);
        EXPECT_NE(c, nullptr);
        if (c == nullptr)
            return nullptr;
        sceneSkeletons.emplace_back();
        StandSkeleton(sceneSkeletons.back(), at, withJoint5);
        GiveSkeleton(c, sceneSkeletons.back());
        c->SetWorldMatrix(Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {at.x, at.y, at.z, 1}}});
        placed.push_back(c);
        return c;
    }
    // The player (type 1) at `at`, its load set ready.
    Character::CharacterObject* PlacePlayer(const Math::Vector4& at)
    {
        Character::CharacterObject* player = Place(kPlayerType, 1, at);
        Character::SetPlayerCharacter(player);
        loader.MakeReady(kPlayerType);
        return player;
    }
    void Frame(float step, std::initializer_list<int32_t> pressed = {})
    {
        io.pressed = pressed;
        characters.Update(step);
        io.pressed.clear();
    }

    static constexpr int32_t kPlayerType = 1;

    testsupport::ArenaScope arenas;
    testsupport::RecordingCamera camera{Game::Camera::kCameraModePhotoMode};
    testsupport::ModeCameraScope cameraScope{Game::Camera::kCameraModePhotoMode, &camera};
    ScriptedPhotoLoader loader;
    ScriptedCharacterIo io;
    std::deque<testsupport::RecordingSkeleton> sceneSkeletons;
    std::vector<Character::CharacterObject*> placed;
    PM::PhotoModeCharacters characters;
};

}  // namespace phototest
