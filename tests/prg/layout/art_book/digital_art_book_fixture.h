// The art book tests over the real loaders and setup queue: a manager of
// their own (not the singleton), caption files and texture lists written
// into the mounted folder, and a step function for one update step.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstring>

#include "system/singleton_ptr.h"
#include "layout/art_book/digital_art_book_manager.h"
#include "layout/message/msg_manager.h"
#include "character/option/option_manager.h"
#include "layout/resource/texture_data_resource.h"
#include "prg/system/loader_fixture.h"
#include "support/layout/fmsg_writer.h"
#include "support/layout/art_book_texture_lists.h"

namespace artbooktest {

inline constexpr const char* kTextureFolder = "RES:/layout/ex_texture/dab/";
inline constexpr const char* kTextureSuffix = ".qslt";

class ArtBookFixture : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        Menu::OptionManager::GetInstance()->SetTextLanguage(1);
        manager = new Layout::DigitalArtBookManager();
    }
    void TearDown() override
    {
        delete manager;
        System::SingletonPtr<Message::MsgManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        Settle();
        Menu::OptionManager::GetInstance()->SetTextLanguage(0);
        LoaderFixture::TearDown();
    }

    // One update step: at most one job starts, its requests run, and both
    // sides' set-up passes follow.
    void Step()
    {
        first->Step(second);
        Drain();
        Settle();
    }
    void Settle()
    {
        for (int i = 0; i < 4; ++i) {
            queue->ProcessGraphics(nullptr);
            queue->ProcessData();
        }
    }
    void StepUntilIdle()
    {
        while (first->HasWork() || second->HasWork())
            Step();
        Settle();
    }

    void WriteCaptionFiles(const std::string& folder)
    {
        temp.Write("text/" + folder + "/digital_artbook.fmsg", Fmsg(u"first"));
        temp.Write("text/" + folder + "/digital_artbook2.fmsg", Fmsg(u"second"));
    }
    static std::vector<uint8_t> Fmsg(const std::u16string& text);
    // A one-entry texture list for each image name.
    void WriteTextureLists(const std::vector<std::string>& names);

    // The image name a slot position was requested for, "" when empty.
    std::string ImageAt(int32_t slot, int32_t position) const;
    std::vector<std::string> ImagesOf(int32_t slot) const;

    Layout::DigitalArtBookManager* manager = nullptr;
};

inline std::vector<uint8_t> ArtBookFixture::Fmsg(const std::u16string& text)
{
    return testsupport::BuildFmsg(std::vector<std::u16string>{text});
}

inline void ArtBookFixture::WriteTextureLists(const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        testsupport::WriteArtBookTextureList(temp, name, name);
}

inline std::string ArtBookFixture::ImageAt(int32_t slot, int32_t position) const
{
    const Layout::ExternalTextureDataResource* texture = manager->GetPageTexture(slot, position);
    if (texture == nullptr)
        return "";
    std::string path = texture->path;
    const size_t folder = std::strlen(kTextureFolder);
    const size_t suffix = std::strlen(kTextureSuffix);
    if (path.size() < folder + suffix || path.compare(0, folder, kTextureFolder) != 0 ||
        path.compare(path.size() - suffix, suffix, kTextureSuffix) != 0)
        return "<bad path " + path + ">";
    return path.substr(folder, path.size() - folder - suffix);
}

inline std::vector<std::string> ArtBookFixture::ImagesOf(int32_t slot) const
{
    std::vector<std::string> images;
    for (int32_t position = 0; position < Layout::kArtBookTexturesPerPage; ++position) {
        const std::string image = ImageAt(slot, position);
        if (!image.empty())
            images.push_back(image);
    }
    return images;
}

}  // namespace artbooktest
