// What the in-game prerender manager asks of the rest of the game: the
// movie manager (by default the live one), the movie layouts, the sound
// (BGM, sound layouts, voices, sound effects), the screen fade, the extras,
// ghost-list and collection records, the costume values and the movie's
// timelines. The bodies here reach the movie manager, the extras, the
// collection, the costumes and the vibration manager and do nothing else
// (layouts count as loaded, the BGM as idle); the manager's default is the
// game's own (game_prerender_services.h), which gives the layouts, the
// sound, the subtitle, the screen fade, the ghost catalogue and the
// timelines theirs.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace qmgl {
class CSafeResource;
}

namespace Game {

class PrerenderServices {
public:
    virtual ~PrerenderServices() = default;

    // The movie manager.
    virtual void RequestPlay(int32_t movieNumber);
    virtual void RequestStart();
    virtual void RequestStop();
    // Opened and ready to start, or playing, with no play request pending.
    virtual bool IsMoviePlaying();
    virtual bool IsMoviePreparing();
    // Finished, closing or idle.
    virtual bool IsMovieStopped();
    virtual int64_t GetMovieElapsedMicroseconds();

    virtual void RequestLayout(int32_t kind) { (void)kind; }
    virtual bool IsLayoutLoaded(int32_t kind) { (void)kind; return true; }
    virtual void UnloadLayout(int32_t kind) { (void)kind; }

    virtual void StopBgm(int32_t fadeMilliseconds) { (void)fadeMilliseconds; }
    virtual void PlayBgm(int32_t bgmId, float gain, int32_t offsetMilliseconds)
    {
        (void)bgmId;
        (void)gain;
        (void)offsetMilliseconds;
    }
    virtual void HoldBgmControl(bool hold) { (void)hold; }
    virtual bool IsBgmActiveOrBusy() { return false; }
    virtual void SuspendSoundLayouts(int32_t fadeMilliseconds) { (void)fadeMilliseconds; }
    virtual void ResumeSoundLayouts(int32_t fadeMilliseconds) { (void)fadeMilliseconds; }
    virtual void StopAllVoices() {}
    virtual void PauseSoundEffects(bool pause) { (void)pause; }
    virtual void StopSoundEffectsWithKey(uint32_t key, int32_t fadeMilliseconds)
    {
        (void)key;
        (void)fadeMilliseconds;
    }
    virtual void CloseSubtitle() {}

    // The screen-fade layout: false when it does not exist.
    virtual bool ResetScreenFade() { return false; }
    virtual void StartScreenFadeOut(int32_t type, int32_t frames)
    {
        (void)type;
        (void)frames;
    }

    // The movie started: it counts as watched for the unlockable extras.
    virtual void ReleaseMovie(int32_t id);
    virtual void GhostMovieHook(int32_t id) { (void)id; }
    // Marks the collection's movie record that plays this id as watched.
    virtual void SetCollectionFlag(int32_t id);
    virtual int32_t GetCharacterCostume(int32_t character);
    // One of the character's four accessory selections (`which` 1 to 3
    // pick types 1 to 3, any other type 0); 0 above character 3.
    virtual int32_t GetCostumeValue(int32_t character, int32_t which);
    // Advances every timeline of the resource's "global" group.
    virtual void AdvanceTimelines(qmgl::CSafeResource* resource, float fromFrame, float frameCount)
    {
        (void)resource;
        (void)fromFrame;
        (void)frameCount;
    }
    virtual void StopVibration();
};

}  // namespace Game
