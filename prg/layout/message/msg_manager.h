// Message::MsgManager: the owner of the loaded message files. A message id
// is slot x 1000 + index: the slot (0-22) names a file, the index an entry
// of it. Sixteen slots form the common group of the current text language;
// slots 7-10 and 16 are answered from the current mission's load set (and
// its parents); slots 19, 20 and 22 are filled on demand (LoadFile).
//
// Also the text helpers of the layouts: appending texts into wide buffers
// that are never written past their capacity, and a shared work buffer.
//
// Thread rules: update thread. Files are read by the loader's threads and
// looked at only once set up.
#pragma once
#include <cstdint>

namespace Message {

class MsgDataResource;

constexpr int32_t kMessageSlotCount = 23;
constexpr int32_t kCommonFileCount = 16;
constexpr int32_t kWorkBufferSize = 1024;
constexpr int32_t kMessageIdsPerSlot = 1000;

class MsgManager {
public:
    // Made on first use: every slot empty, entry index -1.
    static MsgManager* GetInstance();
    ~MsgManager();

    // The text of an id, or null (negative id, slot past 22, no ready
    // file, index past the last entry).
    const char16_t* GetText(int32_t id) const;
    // The entry's stored length (never beyond its text); 0 where GetText
    // gives null.
    uint32_t GetTextLength(int32_t id) const;
    // Units before the null unit; 0 for null.
    static uint32_t GetStringLength(const char16_t* text);

    void SetEntryIndex(int32_t index) { m_entryIndex = index; }
    int32_t GetEntryIndex() const { return m_entryIndex; }
    // The entry at entryIndex % 1000 of a slot's file; the label is not
    // looked up.
    const char16_t* GetTextInFile(int32_t slot, const char* label) const;
    uint32_t GetTextLengthInFile(int32_t slot, const char* label) const;

    // Appends the text of id (or the string) at the end of the buffer's
    // text; with clear the whole buffer is nulled first. The copy stops
    // at capacity - 1 units and the buffer stays terminated. Nothing is
    // written for a capacity below 1, and nothing is appended to a buffer
    // that holds no null unit within its capacity.
    void AppendText(char16_t* buffer, int32_t capacity, int32_t id, bool clear) const;
    static void AppendString(char16_t* buffer, int32_t capacity, const char16_t* text, bool clear);

    char16_t* GetWorkBuffer() { return m_workBuffer; }
    static int32_t GetWorkBufferSize() { return kWorkBufferSize; }

    // (Re)loads the 16 common files of the current text language.
    void LoadCommonFiles();
    bool AreCommonFilesReady() const;
    void ReleaseCommonFiles();
    // Slot 0-22; other slots do nothing (false).
    void LoadFile(int32_t slot, const char* path);
    bool IsFileReady(int32_t slot) const;
    void ReleaseFile(int32_t slot);
    // The resource of a slot (null when empty).
    const MsgDataResource* GetFile(int32_t slot) const;

    // One common file in another text language, for a single window that
    // must speak that language while the common files are still those of
    // the previous one (the text language question): the common file that
    // holds `id`, from `language`'s folder, kept beside the common files.
    // A new request replaces the previous file; ids outside the common
    // files ask for nothing.
    void LoadLanguageFile(int32_t language, int32_t id);
    // Nothing asked for, or the asked file is set up (whether its image
    // arrived or not) or cancelled.
    bool IsLanguageFileSettled() const;
    void ReleaseLanguageFile();
    // The text of `id` in `language`: the language file's, when it is ready
    // and holds the id's file in that language; else GetText(id).
    const char16_t* GetTextInLanguage(int32_t language, int32_t id) const;

    // A message file of the "JPja" folder in the content file table mapped
    // to the file of the same name in the current text language's folder;
    // any other index comes back unchanged.
    static int32_t GetLocalizedFileIndex(int32_t index);

private:
    // The ready file that answers a slot, or null.
    const MsgDataResource* OpenFile(int32_t slot) const;
    void SetSlot(int32_t slot, MsgDataResource* resource);

    MsgDataResource* m_files[kMessageSlotCount] = {};  // one reference each
    MsgDataResource* m_languageFile = nullptr;         // one reference
    int32_t m_languageFileLanguage = -1;
    int32_t m_languageFileSlot = -1;
    int32_t m_entryIndex = -1;
    char16_t m_workBuffer[kWorkBufferSize] = {};
};

// The text folder of a text language ("JPja" outside 0-5).
const char* GetMessageLanguageFolder(int32_t textLanguage);

}  // namespace Message
