#include "layout/message/msg_manager.h"

#include <cstdio>
#include <cstring>

#include "layout/message/msg_load_set.h"
#include "system/singleton_ptr.h"
#include "layout/services/layout_story_services.h"
#include "layout/layout_manager.h"
#include "layout/message/msg_data_resource.h"
#include "qmgl/core/file/load_report.h"
#include "character/option/option_manager.h"
#include "system/file/file_search_buffer.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_manager.h"
#include "system/loadset/load_set_slots.h"
#include "system/memory/arenas.h"
#include "system/resource/file/file_load_job.h"
#include "system/resource/resource_loader.h"

namespace Message {
namespace {

constexpr char kTextRoot[] = "RES:/text";
constexpr const char* kTextFolders[] = {"JPja", "USen", "EUfr", "EUde", "AStc", "ASsc"};
constexpr int32_t kTextFolderCount = 6;
constexpr size_t kMessagePathCapacity = 1024;

struct CommonFile {
    int32_t slot;
    const char* name;
};
constexpr CommonFile kCommonFiles[kCommonFileCount] = {
    {0, "system.fmsg"},       {1, "system_name_stg.fmsg"}, {2, "TUTO.fmsg"},         {3, "NAR_CMN.fmsg"},
    {4, "TRP_CMN.fmsg"},      {5, "OBJ_CMN.fmsg"},         {6, "FILE.fmsg"},         {11, "SYNOPSIS.fmsg"},
    {12, "GHOSTLIST.fmsg"},   {13, "FIND_CMN.fmsg"},       {14, "MEMO.fmsg"},        {15, "MOVIE.fmsg"},
    {17, "TRP_MOV_CMN.fmsg"}, {18, "STAFF_CREDIT.fmsg"},   {19, "photo_mode.fmsg"},  {21, "system2.fmsg"},
};

// The load-set slot of a mission message slot, or -1.
int32_t MissionSlotOf(int32_t slot)
{
    switch (slot) {
    case 7:
    case 10:
        return System::kSlotFirstMessage;
    case 8:
        return System::kSlotSecondMessage;
    case 9:
        return System::kSlotThirdMessage;
    case 16:
        return System::kSlotFourthMessage;
    default:
        return -1;
    }
}

// The common file name of a slot, or null.
const char* CommonFileName(int32_t slot)
{
    for (const CommonFile& file : kCommonFiles)
        if (file.slot == slot)
            return file.name;
    return nullptr;
}

// Puts `resource` in the holder and lets go of the previous file.
void Replace(MsgDataResource** holder, MsgDataResource* resource)
{
    MsgDataResource* previous = *holder;
    *holder = resource;
    if (previous == nullptr)
        return;
    // The loader's queue holds a waiting file without a reference: take its
    // job out before the last reference can go.
    if (!previous->IsSetUp())
        if (System::ResourceLoader* loader = System::ResourceLoader::Get(0))
            loader->CancelJobs(previous);
    qmgl::CSafeResource::Release(previous);
}

// A message file queued on the first loader, or null.
MsgDataResource* QueueFile(const char* path)
{
    MsgDataResource* resource = System::NewResource<MsgDataResource>(path, System::get_message_allocator());
    if (resource == nullptr)
        return nullptr;
    resource->ownAllocator = true;
    System::ResourceLoader* loader = System::ResourceLoader::Get(0);
    if (loader == nullptr || !loader->Queue(resource)) {
        qmgl::CSafeResource::Release(resource);
        return nullptr;
    }
    return resource;
}

bool IsReady(const MsgDataResource* file)
{
    return file != nullptr && file->IsSetUp() && !file->IsCancelled();
}

const char16_t* TextOf(const MsgDataResource* file, int32_t index)
{
    return file != nullptr ? file->GetView().GetText(index) : nullptr;
}

uint32_t LengthOf(const MsgDataResource* file, int32_t index)
{
    return file != nullptr ? file->GetView().GetTextLength(index) : 0;
}

// The slot of an id, or -1.
int32_t SlotOf(int32_t id)
{
    if (id < 0)
        return -1;
    const int32_t slot = id / kMessageIdsPerSlot;
    return slot < kMessageSlotCount ? slot : -1;
}

}  // namespace

const char* GetMessageLanguageFolder(int32_t textLanguage)
{
    return textLanguage >= 0 && textLanguage < kTextFolderCount ? kTextFolders[textLanguage] : kTextFolders[0];
}

MsgManager* MsgManager::GetInstance()
{
    return System::SingletonPtr<MsgManager>::GetInstance();
}

MsgManager::~MsgManager()
{
    ReleaseLanguageFile();
    for (int32_t slot = kMessageSlotCount; slot-- > 0;)
        SetSlot(slot, nullptr);
}

void MsgManager::SetSlot(int32_t slot, MsgDataResource* resource)
{
    Replace(&m_files[slot], resource);
}

const MsgDataResource* MsgManager::OpenFile(int32_t slot) const
{
    const int32_t missionSlot = MissionSlotOf(slot);
    if (missionSlot < 0)
        return IsReady(m_files[slot]) ? m_files[slot] : nullptr;
    const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance();
    Layout::MissionStartFacts start;
    const Layout::MissionStartFacts* point =
        layouts != nullptr ? Layout::FindMissionStart(layouts->GetMissionId(), &start) : nullptr;
    System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    if (point == nullptr || sets == nullptr || point->missionBankEntry < 0)
        return nullptr;
    const LoadSet* set = sets->FindLoadSet(static_cast<uint32_t>(point->missionBankEntry), 0);
    const MsgDataResource* file = set != nullptr ? FindMessageFileInChain(*set, missionSlot) : nullptr;
    return IsReady(file) ? file : nullptr;
}

const char16_t* MsgManager::GetText(int32_t id) const
{
    const int32_t slot = SlotOf(id);
    const MsgDataResource* file = slot >= 0 ? OpenFile(slot) : nullptr;
    const char16_t* text = TextOf(file, id % kMessageIdsPerSlot);
    // A file still loading is no miss: only a number its loaded file lacks,
    // or one of no file at all.
    if (text == nullptr && (file != nullptr || slot < 0))
        qmgl::ReportLookUpFailed("message", id, file != nullptr ? file->path : nullptr);
    return text;
}

uint32_t MsgManager::GetTextLength(int32_t id) const
{
    const int32_t slot = SlotOf(id);
    return slot >= 0 ? LengthOf(OpenFile(slot), id % kMessageIdsPerSlot) : 0;
}

uint32_t MsgManager::GetStringLength(const char16_t* text)
{
    uint32_t length = 0;
    if (text != nullptr)
        while (text[length] != 0)
            ++length;
    return length;
}

const char16_t* MsgManager::GetTextInFile(int32_t slot, const char* /*label*/) const
{
    if (slot < 0 || slot >= kMessageSlotCount)
        return nullptr;
    return TextOf(OpenFile(slot), m_entryIndex % kMessageIdsPerSlot);
}

uint32_t MsgManager::GetTextLengthInFile(int32_t slot, const char* /*label*/) const
{
    if (slot < 0 || slot >= kMessageSlotCount)
        return 0;
    return LengthOf(OpenFile(slot), m_entryIndex % kMessageIdsPerSlot);
}

void MsgManager::AppendText(char16_t* buffer, int32_t capacity, int32_t id, bool clear) const
{
    AppendString(buffer, capacity, GetText(id), clear);
}

void MsgManager::AppendString(char16_t* buffer, int32_t capacity, const char16_t* text, bool clear)
{
    if (buffer == nullptr || capacity < 1)
        return;
    if (clear)
        std::memset(buffer, 0, static_cast<size_t>(capacity) * sizeof(char16_t));
    // The end of the text already there, searched within the capacity
    // only: a buffer without a null unit is left as it is.
    int32_t at = 0;
    while (at < capacity && buffer[at] != 0)
        ++at;
    if (at == capacity || text == nullptr)
        return;
    for (; *text != 0; ++text) {
        if (at == capacity - 1)
            break;
        buffer[at++] = *text;
    }
    buffer[at] = 0;
}

void MsgManager::LoadCommonFiles()
{
    for (const CommonFile& file : kCommonFiles) {
        char path[kMessagePathCapacity];
        const int32_t language = Menu::OptionManager::GetInstance()->GetTextLanguage();
        std::snprintf(path, sizeof(path), "%s/%s/%s", kTextRoot, GetMessageLanguageFolder(language), file.name);
        LoadFile(file.slot, path);
    }
}

bool MsgManager::AreCommonFilesReady() const
{
    for (const CommonFile& file : kCommonFiles)
        if (!IsReady(m_files[file.slot]))
            return false;
    return true;
}

void MsgManager::ReleaseCommonFiles()
{
    for (const CommonFile& file : kCommonFiles)
        SetSlot(file.slot, nullptr);
}

void MsgManager::LoadFile(int32_t slot, const char* path)
{
    if (slot < 0 || slot >= kMessageSlotCount || path == nullptr)
        return;
    SetSlot(slot, QueueFile(path));
}

void MsgManager::LoadLanguageFile(int32_t language, int32_t id)
{
    ReleaseLanguageFile();
    const int32_t slot = SlotOf(id);
    const char* name = slot >= 0 ? CommonFileName(slot) : nullptr;
    if (name == nullptr)
        return;
    char path[kMessagePathCapacity];
    std::snprintf(path, sizeof(path), "%s/%s/%s", kTextRoot, GetMessageLanguageFolder(language), name);
    Replace(&m_languageFile, QueueFile(path));
    if (m_languageFile == nullptr)
        return;
    m_languageFileLanguage = language;
    m_languageFileSlot = slot;
}

bool MsgManager::IsLanguageFileSettled() const
{
    return m_languageFile == nullptr || m_languageFile->IsSetUp() || m_languageFile->IsCancelled();
}

void MsgManager::ReleaseLanguageFile()
{
    Replace(&m_languageFile, nullptr);
    m_languageFileLanguage = -1;
    m_languageFileSlot = -1;
}

const char16_t* MsgManager::GetTextInLanguage(int32_t language, int32_t id) const
{
    const int32_t slot = SlotOf(id);
    if (slot >= 0 && slot == m_languageFileSlot && language == m_languageFileLanguage && IsReady(m_languageFile))
        if (const char16_t* text = TextOf(m_languageFile, id % kMessageIdsPerSlot))
            return text;
    return GetText(id);
}

bool MsgManager::IsFileReady(int32_t slot) const
{
    return slot >= 0 && slot < kMessageSlotCount && IsReady(m_files[slot]);
}

void MsgManager::ReleaseFile(int32_t slot)
{
    if (slot >= 0 && slot < kMessageSlotCount)
        SetSlot(slot, nullptr);
}

const MsgDataResource* MsgManager::GetFile(int32_t slot) const
{
    return slot >= 0 && slot < kMessageSlotCount ? m_files[slot] : nullptr;
}

int32_t MsgManager::GetLocalizedFileIndex(int32_t index)
{
    constexpr char kSourceFolder[] = "RES:/text/JPja/";
    const System::ContentFileRecord* record = CFileSearchBuffer::FindFile(index);
    if (record == nullptr || record->path == nullptr ||
        std::strncmp(record->path, kSourceFolder, sizeof(kSourceFolder) - 1) != 0)
        return index;
    const int32_t language = Menu::OptionManager::GetInstance()->GetTextLanguage();
    if (language <= 0 || language >= kTextFolderCount)
        return index;
    char path[kMessagePathCapacity];
    const int written = std::snprintf(path, sizeof(path), "%s/%s/%s", kTextRoot, kTextFolders[language],
                                      record->path + sizeof(kSourceFolder) - 1);
    if (written < 0 || static_cast<size_t>(written) >= sizeof(path))
        return index;
    const uint32_t found = CFileSearchBuffer::FindIndexByPath(path);
    return found == System::kNoFileIndex ? index : static_cast<int32_t>(found);
}

}  // namespace Message
