// Menu::OptionManager: the player's settings record. Only what the game
// input reads lives here so far: the record's persisted layout with its
// defaults, the button layout and the keyboard key assignment of the 24
// key-configuration rows.
//
// Thread rules: update thread only. Reached through GetInstance, which
// builds the record with its defaults on first use.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qmgl {
class CTextureSet;
}

namespace Menu {

// Key-configuration rows.
constexpr int32_t kKeyAssignmentCount = 24;

// The persisted part of the record, in its save-image layout (64 bytes,
// little-endian multi-byte fields).
struct OptionRecord {
    uint32_t header;
    uint8_t controlType;
    uint8_t vibration;
    uint8_t reticleSize;
    uint8_t invertCameraY;
    uint8_t invertCameraX;
    uint8_t invertFinderY;
    uint8_t invertFinderX;
    uint8_t cameraSpeedY;
    uint8_t cameraSpeedX;
    uint8_t finderSpeedY;
    uint8_t finderSpeedX;
    uint8_t subtitles;
    uint8_t brightnessStep;
    uint8_t reserved17[3];
    float brightness;
    uint8_t volume;
    uint8_t brightnessConfirmed;
    uint16_t textLanguage;   // 0xFFFF: not chosen yet
    uint16_t voiceLanguage;  // 0xFFFF: not chosen yet
    uint8_t buttonLayout;
    uint8_t finderSpeedFactor;
    uint8_t resolution;
    uint8_t displayMode;
    uint8_t graphicsPreset;
    uint8_t textureQuality;
    uint8_t hdrEffect;
    uint8_t postEffectSwitch;
    uint8_t keyAssignment[kKeyAssignmentCount];  // key rows of rows 0-23
    uint8_t reserved62[2];
};
static_assert(sizeof(OptionRecord) == 64, "the persisted record is 64 bytes");
static_assert(offsetof(OptionRecord, brightness) == 20, "save-image layout");
static_assert(offsetof(OptionRecord, textLanguage) == 26, "save-image layout");
static_assert(offsetof(OptionRecord, postEffectSwitch) == 37, "save-image layout");
static_assert(offsetof(OptionRecord, buttonLayout) == 30, "save-image layout");
static_assert(offsetof(OptionRecord, keyAssignment) == 38, "save-image layout");

class OptionManager {
public:
    // The default key of each row: K L J I TAB C E O BS SHIFT_L W S A D Q U N
    // H SEMICOLON SPACE and the four arrows (up, down, left, right).
    static const uint8_t KeyDefaults[kKeyAssignmentCount];

    OptionManager() { SetDefaults(); }

    static OptionManager* GetInstance();

    void SetDefaults();

    // 1 selects the alternative button layout of the game actions.
    uint8_t GetButtonLayout() const { return m_record.buttonLayout; }
    // 1 shows the subtitle plates (byte 15).
    uint8_t GetSubtitles() const { return m_record.subtitles; }
    // 1: the depth of field is drawn (byte 37).
    uint8_t GetDepthOfFieldOption() const { return m_record.postEffectSwitch; }
    uint8_t GetSubtitleDisplay() const { return GetSubtitles(); }
    // 1: the small reticle.
    uint8_t GetReticleSizeOption() const { return m_record.reticleSize; }
    void SetReticleSizeOption(uint8_t size) { m_record.reticleSize = size; }
    void SetSubtitles(uint8_t on) { m_record.subtitles = on; }
    // Values above 1 are ignored.
    void SetButtonLayout(uint8_t layout);

    // The key row (or mouse code) of a row 0-23; -1 for any other row.
    int32_t GetKeyAssignment(int32_t row) const;
    // The record's second 32-bit word (bytes 4-7, little-endian): control
    // type, vibration, reticle size and inverted camera y.
    int32_t GetBasicOptionWord() const;
    // The option screen's key-configuration page is open (run time only).
    bool IsKeyConfigScreenOpen() const { return m_keyConfigScreenOpen; }
    void SetKeyConfigScreenOpen(bool open) { m_keyConfigScreenOpen = open; }
    // Rows outside 0-23 are ignored.
    void SetKeyAssignment(int32_t row, int32_t key);
    void ResetKeyAssignments();

    const OptionRecord& GetRecord() const { return m_record; }

    // Text and voice languages (0 Japanese; 0xFFFF "not chosen" reads 0).
    uint16_t GetTextLanguage() const;
    void SetTextLanguage(uint16_t language) { m_record.textLanguage = language; }
    // 0 for Japanese voices, 1 otherwise. While the word is unset it is
    // derived from the platform's game language ("japanese": 0, any other
    // name: 1) and stored; with no platform language it reads 0 and stays
    // unset.
    uint16_t GetVoiceLanguage();
    void SetVoiceLanguage(uint16_t language) { m_record.voiceLanguage = language; }

    // The texture value of the texture-quality option: 0 gives 2.0, 1 gives
    // 1.0, 2 the value set at start-up, any other 0.0.
    float GetTextureValue() const;
    void SetTextureQuality(uint8_t quality) { m_record.textureQuality = quality; }
    void SetStartupTextureValue(float value) { m_startupTextureValue = value; }
    // Hands the value to every texture of a texture list (null: nothing),
    // scaled by each texture's size when asked. This build records the
    // calls; what the value does to a texture comes with the texture options.
    struct TextureValueCall {
        const qmgl::CTextureSet* list;
        float value;
        bool sizeScaling;
    };
    void ApplyTextureValue(const qmgl::CTextureSet* list, float value, bool sizeScaling);
    const std::vector<TextureValueCall>& GetTextureValueCalls() const { return m_textureValueCalls; }

private:
    OptionRecord m_record{};
    // Run-time only: never saved.
    float m_displayParameters[2][4] = {};
    bool m_openedFromTitle = false;
    bool m_leaveOptions = false;
    bool m_keyConfigScreenOpen = false;
    float m_startupTextureValue = 0.0f;
    std::vector<TextureValueCall> m_textureValueCalls;
};

}  // namespace Menu
