// Menu::OptionManager: the one record of the player's settings. Pad and
// camera options, subtitles, brightness, volume, the text and voice
// languages, display and graphics settings and the keyboard key of the 24
// key-configuration rows. Filled with its defaults on first use, overwritten
// from the save head's option area when the save data is loaded, copied back
// into it when the options are saved. Setters store the value and, where a
// value drives another part of the game, hand it on at once (camera, player,
// vibration, sound), so a change takes effect while its page is open.
//
// Thread rules: update thread only; no lock. Reached through GetInstance,
// which builds the record with its defaults on first use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "character/option/option_record.h"

namespace qmgl {
class CTextureSet;
}
namespace Graphics {
class RenderFrame;
}

namespace Menu {

class CameraOptionSink;

class OptionManager {
public:
    // The default key of each row: K L J I TAB C E O BS SHIFT_L W S A D Q U N
    // H SEMICOLON SPACE and the four arrows (up, down, left, right).
    static const uint8_t KeyDefaults[kKeyAssignmentCount];

    OptionManager() { SetDefaults(); }

    static OptionManager* GetInstance();

    // ---- construction and persistence ----
    void SetDefaults();
    // Takes the record back from a save head's option area (at least the
    // 64 bytes of OptionRecord), keeping a field whose stored value is out
    // of range and applying what each field drives. Null does nothing.
    void CopyFromSaveData(const uint8_t* area);
    // Writes bytes 0-16 and 20-61 of the record into the area; 17-19 and
    // 62 onwards stay as they are. Null does nothing.
    void CopyToSaveData(uint8_t* area) const;
    void ApplySave(const uint8_t* area) { CopyFromSaveData(area); }
    void CopyToSave(uint8_t* area) const { CopyToSaveData(area); }

    const OptionRecord& GetRecord() const { return m_record; }

    // ---- getters ----
    uint8_t GetControlType() const { return m_record.controlType; }
    uint8_t GetVibration() const { return m_record.vibration; }
    // 1: the small reticle (byte 6).
    uint8_t GetReticleSizeOption() const { return m_record.reticleSize; }
    uint8_t GetInvertCameraY() const { return m_record.invertCameraY; }
    uint8_t GetInvertCameraX() const { return m_record.invertCameraX; }
    uint8_t GetInvertFinderY() const { return m_record.invertFinderY; }
    uint8_t GetInvertFinderX() const { return m_record.invertFinderX; }
    // The option of the basic page's row 0-5: button layout, reticle size,
    // invert camera Y, X, invert finder Y, X; 0 outside the rows.
    uint8_t GetBasicRowValue(int32_t row) const;
    uint8_t GetCameraSpeedY() const { return m_record.cameraSpeedY; }
    uint8_t GetCameraSpeedX() const { return m_record.cameraSpeedX; }
    uint8_t GetFinderSpeedY() const { return m_record.finderSpeedY; }
    uint8_t GetFinderSpeedX() const { return m_record.finderSpeedX; }
    uint8_t GetFinderSpeedFactor() const { return m_record.finderSpeedFactor; }
    // 1 shows the subtitle plates (byte 15).
    uint8_t GetSubtitles() const { return m_record.subtitles; }
    uint8_t GetSubtitleDisplay() const { return GetSubtitles(); }
    uint8_t GetBrightnessStep() const { return m_record.brightnessStep; }
    float GetBrightness() const { return m_record.brightness; }
    uint8_t GetVolume() const { return m_record.volume; }
    uint8_t IsBrightnessConfirmed() const { return m_record.brightnessConfirmed; }
    // 1 selects the alternative button layout of the game actions.
    uint8_t GetButtonLayout() const { return m_record.buttonLayout; }
    uint8_t GetResolution() const { return m_record.resolution; }
    uint8_t GetDisplayMode() const { return m_record.displayMode; }
    uint8_t GetGraphicsPreset() const { return m_record.graphicsPreset; }
    uint8_t GetTextureQuality() const { return m_record.textureQuality; }
    uint8_t GetHdrEffect() const { return m_record.hdrEffect; }
    // 1: the depth of field is drawn (byte 37).
    uint8_t GetPostEffectSwitch() const { return m_record.postEffectSwitch; }
    uint8_t GetDepthOfFieldOption() const { return GetPostEffectSwitch(); }
    // The record's second 32-bit word (bytes 4-7, little-endian): control
    // type, vibration, reticle size and inverted camera y.
    int32_t GetBasicOptionWord() const;
    // The option screen's key-configuration page is open (run time only).
    bool IsKeyConfigScreenOpen() const { return m_keyConfigScreenOpen; }
    // Text language 0-5 (0xFFFF "not chosen" is derived from the platform
    // and stored; with no platform language it reads 0 and stays unset).
    uint16_t GetTextLanguage();
    // 0 for Japanese voices, 1 otherwise; derived like the text language.
    uint16_t GetVoiceLanguage();
    // The key of a row 0-23; -1 for any other row.
    int32_t GetKeyAssignment(int32_t row) const;
    // 2.0, 1.0 or the start-up value for texture quality 0, 1, 2; else 0.0.
    float GetTextureLevelBias() const;
    float GetTextureValue() const { return GetTextureLevelBias(); }

    // ---- run-time flags ----
    bool IsOpenedFromTitle() const { return m_openedFromTitle; }
    void SetOpenedFromTitle(bool fromTitle) { m_openedFromTitle = fromTitle; }
    bool IsLeaveOptions() const { return m_leaveOptions; }
    void SetLeaveOptions(bool leave) { m_leaveOptions = leave; }
    void SetKeyConfigScreenOpen(bool open) { m_keyConfigScreenOpen = open; }

    // ---- setters (range-checked ones ignore what is out of range) ----
    void SetControlType(uint8_t type);
    void SetVibration(uint8_t on);
    void SetReticleSizeOption(uint8_t size);
    void SetInvertCameraY(uint8_t on);
    void SetInvertCameraX(uint8_t on);
    void SetInvertFinderY(uint8_t on);
    void SetInvertFinderX(uint8_t on);
    void SetCameraSpeedY(uint8_t speed);
    void SetCameraSpeedX(uint8_t speed);
    void SetFinderSpeedY(uint8_t speed);
    void SetFinderSpeedX(uint8_t speed);
    void SetFinderSpeedFactor(uint8_t speed);
    void SetSubtitles(uint8_t on);
    void SetButtonLayout(uint8_t layout);
    void SetBrightnessStep(uint8_t step);
    // Clamped to the range a load accepts (the display divides by it); NaN
    // leaves the field as it is.
    void SetBrightness(float brightness);
    void SetBrightnessConfirmed(uint8_t confirmed) { m_record.brightnessConfirmed = confirmed; }
    void SetTextLanguage(uint16_t language) { m_record.textLanguage = language; }
    void SetVoiceLanguage(uint16_t language) { m_record.voiceLanguage = language; }
    void SetResolution(uint8_t resolution) { m_record.resolution = resolution; }
    void SetDisplayMode(uint8_t mode) { m_record.displayMode = mode; }
    void SetGraphicsPreset(uint8_t preset) { m_record.graphicsPreset = preset; }
    void SetTextureQuality(uint8_t quality) { m_record.textureQuality = quality; }
    void SetHdrEffect(uint8_t on) { m_record.hdrEffect = on; }
    void SetPostEffectSwitch(uint8_t on) { m_record.postEffectSwitch = on; }
    // Clamped to 40, then applied.
    void SetVolume(uint8_t volume);
    void SetKeyAssignment(int32_t row, int32_t key);

    // ---- appliers ----
    void ApplyControlType() const;
    void ApplyVibration() const;
    // Bytes 7-10 as invert switches: normal vertical, normal horizontal,
    // Finder vertical, Finder horizontal.
    void ApplyInvertSwitches() const;
    // (byte - 20) / 20 of bytes 11-14 to the four speed settings, then
    // (byte 31 - 20) / 20 / 3 + 1 to the Finder factor.
    void ApplyCameraSpeeds() const;
    // volume / 40 to the stream, sound-effect, voice and sound-layout master
    // gains, in this order.
    void ApplyVolume() const;
    // Sets each texture's mip bias to `bias`; with `reduce`, a texture whose
    // smaller side is at most 256 gets half of it and one at most 512 three
    // quarters. A null list does nothing. Every call is also logged.
    void ApplyTextureLevelBias(const qmgl::CTextureSet* list, float bias, bool reduce);
    void ApplyTextureValue(const qmgl::CTextureSet* list, float bias, bool reduce)
    {
        ApplyTextureLevelBias(list, bias, reduce);
    }
    // Brightness parameter 1 / brightness + 0.001 into the first display
    // vector, 1.3 into the second, both into the frame record's display
    // parameters. A null frame does nothing.
    void WriteDisplayParameters(Graphics::RenderFrame* frame);

    // ---- resets ----
    // Pad, camera, subtitle, brightness, volume and button settings back to
    // their defaults (applied); the languages too when opened from the
    // title. The brightness-confirmed flag, graphics and keys stay.
    void ResetToDefaults();
    void ResetGraphics();
    void ResetKeyAssignments();

    // ---- defaults ----
    static uint8_t GetDefaultSpeed() { return kOptionDefaultSpeed; }
    static uint8_t GetDefaultSubtitles() { return 1; }
    static uint8_t GetDefaultBrightnessStep() { return kOptionDefaultBrightnessStep; }
    static float GetDefaultBrightness() { return kOptionDefaultBrightness; }
    static uint8_t GetDefaultResolution() { return kOptionDefaultResolution; }
    static uint8_t GetDefaultGraphicsPreset() { return kOptionDefaultGraphicsPreset; }
    static uint8_t GetDefaultTextureQuality() { return kOptionDefaultTextureQuality; }

    // 0 "japanese", 2 "french", 3 "german", 4 "tchinese", 5 "schinese", 1
    // any other name; with no platform name, 0.
    static uint16_t LanguageFromPlatform();
    // 0 "japanese" (and no name), 1 otherwise.
    static uint16_t VoiceLanguageFromPlatform();

    // Where the camera settings go (null: the installed game services' sink).
    void SetCameraOptionSink(CameraOptionSink* sink) { m_cameraSink = sink; }
    // The start-up value that texture quality 2 stands for (0.0).
    void SetStartupTextureValue(float value) { m_startupTextureValue = value; }
    const float* GetDisplayParameters(int32_t vector) const { return m_displayParameters[vector]; }

private:
    CameraOptionSink* CameraSink() const;

    OptionRecord m_record{};
    // Run-time only: never saved.
    float m_displayParameters[2][4] = {};
    bool m_openedFromTitle = false;
    bool m_leaveOptions = false;
    bool m_keyConfigScreenOpen = false;
    float m_startupTextureValue = 0.0f;
    CameraOptionSink* m_cameraSink = nullptr;
};

}  // namespace Menu
