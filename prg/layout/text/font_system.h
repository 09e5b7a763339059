// Font::FontDataResource and Font::FontSystem: the two files the layout
// system reads when it sets up text drawing, per text language. Entry 0 is
// the button texture list, entry 1 the font ("_N1G" stream in a ".g1n").
//
// Loading goes through the first resource loader; a file counts as ready
// once the render side's setup queue has set it up (four passes at the
// head). The images are used in place and stay until the resource goes.
//
// Thread rules: update thread. The images are filled by the loader's
// threads and set up on the render thread; read them only after IsReady.
#pragma once
#include <cstdint>

#include "system/resource/file/file_backed_resource.h"

namespace Font {

// Alignment of a font file's image.
constexpr uint64_t kFontImageAlignment = 16 * 1024;
// The entries of the font system.
constexpr int32_t kButtonTextureEntry = 0;
constexpr int32_t kFontEntry = 1;
constexpr int32_t kFontEntryCount = 2;

class FontDataResource final : public System::FileBackedResource<System::GraphicsResource> {
public:
    // The image comes from the font arena, 16 KiB aligned.
    explicit FontDataResource(const char* path);

    // The image is used in place: nothing to build.
    void Parse(System::GraphicsSetupContext* renderer) override;
};

// One row of the per-language file table.
struct FontFileRow {
    const char* path;
    const char* name;
};

class FontSystem {
public:
    FontSystem() = default;
    ~FontSystem() { ReleaseAll(); }
    FontSystem(const FontSystem&) = delete;
    FontSystem& operator=(const FontSystem&) = delete;

    // Created on first use with both entries empty.
    static FontSystem* GetInstance();

    // The two rows (entry 0, entry 1) of a text language; false for a
    // language without a row (outside 0-5).
    static bool GetFileTable(int32_t language, FontFileRow rows[kFontEntryCount]);
    // The rows of the current text language.
    static bool GetFileTable(FontFileRow rows[kFontEntryCount]);

    // Loads entry 0, then entry 1, for the current text language.
    void LoadAll();
    // Loads one entry again for the current text language.
    void Reload(int32_t index);
    // Drops one entry (its job too when it has not started).
    void Release(int32_t index);
    // Entry 1, then entry 0.
    void ReleaseAll();

    // Both entries present and set up.
    bool IsReady() const;
    // The entry's image and file size. The image is null until its load
    // has started, and also once a set-up entry's file did not arrive
    // whole: nothing reads a missing or partial file.
    const uint8_t* GetImage(int32_t index) const;
    int64_t GetSize(int32_t index) const;
    // The entry set up, but its file did not read (missing or short).
    bool IsFailed(int32_t index) const;
    FontDataResource* GetEntry(int32_t index) const;

private:
    void Load(int32_t index, const FontFileRow& row);

    FontDataResource* m_entries[kFontEntryCount] = {};  // one reference each
};

}  // namespace Font
