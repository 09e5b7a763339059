// Building a layout instance from a package of 40 embedded 256x256 textures
// and 50 names taken from the common texture list, through the layout
// system's CreateLayout (each name looked up in the common list first, then
// in the package's own list, each list opened anew per name), against the
// same build and binds with both lists kept open and a name index built
// once before timing. The files live under /tmp, loaded through the real
// loaders and set-up queue, and are deleted at exit.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/gpu/context/context.h"
#include "host/gpu/device.h"
#include "host/os/file/directory.h"
#include "host/os/file/file.h"
#include "host/os/file/virtual_drive.h"
#include "layout/text/font_system.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_system.h"
#include "layout/resource/texture_data_resource.h"
#include "qmgl/core/engine_context.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/file/file_system.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/layout.h"
#include "qmgl/scl/layout_system.h"
#include "qmgl/scl/package/qscl_file_reader.h"
#include "qmgl/scl/package/qslt_file_reader.h"
#include "qmx/file/file_scheduler.h"
#include "support/scl/n1g_writer.h"
#include "support/scl/qscl_writer.h"
#include "support/scl/qslt_writer.h"
#include "support/shader/shader_container_writer.h"
#include "support/shader/shader_file_writer.h"
#include "support/shader/shader_package_writer.h"
#include "system/memory/arenas.h"
#include "system/resource/resource_loader.h"
#include "system/resource/resource_setup_queue.h"

namespace {

constexpr const char* kFolder = "/tmp/qm_create_layout_bench";
constexpr int kEmbedded = 40;
constexpr int kCommon = 50;
constexpr int16_t kSide = 256;

const char* const kFiles[] = {"/font/JP/Font_default.g1n", "/shader/LAYOUT/LAYOUT.gspk",
                              "/layout/btn_texture/btn_tex.qslt", "/layout/common_texture/SLECommonTextures.qslt"};
const char* const kFolders[] = {"/layout/common_texture", "/layout/btn_texture", "/layout", "/shader/LAYOUT",
                                "/shader", "/font/JP", "/font", ""};

void RemoveFiles()
{
    for (const char* file : kFiles)
        host::os::DeleteFileAt((std::string(kFolder) + file).c_str());
    for (const char* folder : kFolders)
        host::os::RemoveDirectoryAt((std::string(kFolder) + folder).c_str());
}

bool WriteFile(const char* name, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen((std::string(kFolder) + name).c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

std::string Name(const char* prefix, int i)
{
    return prefix + std::to_string(i);
}

std::vector<uint8_t> ShaderFile()
{
    testsupport::ShaderFileSpec spec;
    const uint32_t profiles[6] = {0x41, 0x10041, 0x20041, 0x40041, 0x80041, 0x100041};
    for (int s = 0; s < 6; ++s)
        spec.profiles[s] = profiles[s];
    spec.programs[0] = {testsupport::ShaderContainerWriter(testsupport::ShaderKind::Vertex, 5, 0).Build()};
    spec.programs[1] = {testsupport::ShaderContainerWriter(testsupport::ShaderKind::Pixel, 5, 0).Build()};
    spec.passCount = 2;
    spec.passes.assign(2, {0, 0});
    return testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
}

std::vector<uint8_t> TextureList(const char* prefix, int count)
{
    testsupport::QsltSpec spec;
    for (int i = 0; i < count; ++i) {
        testsupport::QsltEntry entry;
        entry.name = Name(prefix, i);
        entry.texture.width = kSide;
        entry.texture.height = kSide;
        entry.texture.rowSize = 0;
        spec.entries.push_back(entry);
    }
    return testsupport::WriteQslt(spec);
}

// The sample package's form (one pane, group and animation) with every
// name as an unbound resource; the embedded list last.
std::vector<uint8_t> Package()
{
    const std::string_view digits = "0055";
    testsupport::QsclWriter writer(digits);
    testsupport::QsclSection& names = writer.Add(0);
    for (int i = 0; i < kCommon; ++i)
        names.AddRecord(testsupport::QsclResourceRecord(names.AddString(0, Name("common", i) + ".dds"), 1));
    for (int i = 0; i < kEmbedded; ++i)
        names.AddRecord(testsupport::QsclResourceRecord(names.AddString(0, Name("own", i) + ".dds"), 1));
    testsupport::QsclSection& panes = writer.Add(1);
    testsupport::QsclPane pane;
    pane.name = "root";
    pane.width = 100;
    pane.height = 50;
    testsupport::QsclAddPane(&panes, pane, digits);
    testsupport::QsclSection& groups = writer.Add(3);
    groups.AddRecord(testsupport::QsclGroupRecord(groups.AddString(7, "all"), groups.AddList(8, {0})));
    testsupport::QsclSection& anims = writer.Add(4);
    const uint16_t groupList = anims.AddList(10, {0});
    anims.AddRecord(testsupport::QsclAnimationRecord(anims.AddString(9, "anim0"), groupList, 0x1FFFF, 0, 10));
    testsupport::QsclSection& settings = writer.Add(5);
    settings.AddRecord(testsupport::QsclSettingsRecord(0, 0, 0));
    testsupport::QsclSection& curves = writer.Add(9);
    curves.AddItem(3, testsupport::QsclKeys({{0.0, 0.0, 0.0}, {10.0, 100.0, 100.0}}));
    writer.Add(2);
    writer.counts.resourceNames = kCommon + kEmbedded;
    writer.counts.panes = 1;
    writer.counts.kindCounts[0] = 1;
    writer.counts.groups = 1;
    writer.counts.animations = 1;
    writer.counts.curveKeys = 2;
    writer.Add(256).data = TextureList("own", kEmbedded);
    return writer.Build();
}

// The name index of one list, over a reader kept open.
class IndexedList {
public:
    explicit IndexedList(qmgl::CGraphicsDevice* device) : m_reader(device, System::get_layout_allocator()) {}
    ~IndexedList() { m_reader.Close(); }
    IndexedList(const IndexedList&) = delete;
    IndexedList& operator=(const IndexedList&) = delete;

    bool Open(const uint8_t* data, uint64_t size, qmgl::CGraphicsDevice* device)
    {
        if (!m_stream.Open(data, 0, size) || !m_reader.Open(&m_stream, 0, device, nullptr, false))
            return false;
        for (uint32_t i = 0; i < m_reader.GetPropertyCount(); ++i) {
            const qmgl::scl::S_TEXTURE_READ_PROPERTY* property = m_reader.GetProperty(i);
            m_index.emplace(std::string(property->name, property->nameLength), property);
        }
        return true;
    }
    // 1 bound, 0 absent, -1 failed.
    int Bind(qmgl::scl::CLayout* layout, const char* name)
    {
        const auto found = m_index.find(name);
        if (found == m_index.end())
            return 0;
        if (layout->FindResource(name) == nullptr && layout->GetDictionaryCount() >= layout->GetDictionaryCapacity())
            layout->GrowResources(1);
        qmgl::CTexture* texture = m_reader.ReadTexture(found->second);
        if (texture == nullptr)
            return -1;
        const bool bound = layout->BindTexture(name, texture, false) != nullptr;
        texture->ReleaseReference();
        return bound ? 1 : -1;
    }

private:
    qmgl::CByteArrayInputStream m_stream;
    qmgl::scl::CQSLTFileReader m_reader;
    std::unordered_map<std::string, const qmgl::scl::S_TEXTURE_READ_PROPERTY*> m_index;
};

struct Rig {
    std::vector<uint8_t> contextBlock = std::vector<uint8_t>(1u << 20);
    qmgl::CEngineContext* context = nullptr;
    System::ResourceSetupQueue* queue = nullptr;
    System::ResourceLoader* first = nullptr;
    System::ResourceLoader* second = nullptr;
    host::gpu::Device* hostDevice = nullptr;
    host::gpu::Context* hostContext = nullptr;
    qmgl::CGraphicsDevice* device = nullptr;
    Font::FontSystem fonts;
    Layout::LayoutSystem* system = nullptr;
    Layout::CommonTextureDataResource* common = nullptr;
    std::vector<uint8_t> package = Package();
    bool ready = false;

    void Pump()
    {
        first->Step(second);
        second->GetScheduler()->Flush();
        first->GetScheduler()->Flush();
        queue->ProcessGraphics(nullptr);
        while (queue->CountDataSetups() != 0)
            queue->ProcessData();
    }

    Rig()
    {
        host::os::CreateDirectoryAt(kFolder);
        for (int i = static_cast<int>(std::size(kFolders)) - 2; i >= 0; --i)
            host::os::CreateDirectoryAt((std::string(kFolder) + kFolders[i]).c_str());
        std::atexit(RemoveFiles);
        const std::vector<uint8_t> font =
            testsupport::N1GWriter().SubFont(testsupport::UniformSubFont(u"abc", 8, 16, 10)).Build();
        if (!WriteFile(kFiles[0], font) || !WriteFile(kFiles[1], testsupport::WriteShaderPackage({{ShaderFile()}})) ||
            !WriteFile(kFiles[2], TextureList("button", 1)) || !WriteFile(kFiles[3], TextureList("common", kCommon)))
            return;
        qmgl::S_ENGINE_CONTEXT_PARAM params;
        params.fileSystem.flags = qmgl::kFileSystemDiscThread | qmgl::kFileSystemHddThread | qmgl::kFileSystemNwThread;
        params.fileSystem.fileCount = 16;
        params.fileSystem.mountCount = 2;
        context = qmgl::CEngineContext::Create(contextBlock.data(), contextBlock.size(), &params);
        char folder[4096] = {};
        if (context == nullptr || !host::os::HostToVirtualPath(kFolder, folder, sizeof(folder)) ||
            context->GetFileSystem()->Mount(folder, "RES:") != 0 || !System::InitializeArenas(context))
            return;
        queue = System::ResourceSetupQueue::Create(context);
        if (queue == nullptr || !System::ResourceLoader::CreateLoaders(context))
            return;
        first = System::ResourceLoader::Get(0);
        second = System::ResourceLoader::Get(1);
        host::gpu::CreateDevice(nullptr, host::gpu::DriverType::Hardware, 0, nullptr, 0, &hostDevice, nullptr,
                                &hostContext);
        hostContext->Log().SetCapacity(0);
        hostDevice->Log().SetCapacity(0);
        qmgl::S_GRAPHICS_DEVICE_PARAM deviceParams;
        deviceParams.hostDevice = hostDevice;
        deviceParams.hostImmediateContext = hostContext;
        device = qmgl::CGraphicsDevice::GetOrCreate(&deviceParams, nullptr);
        if (device == nullptr || !device->UseHostDevice())
            return;
        system = new Layout::LayoutSystem(device);
        system->SetFontSystem(&fonts);
        int32_t code = Layout::LayoutSystem::kProgress;
        for (int i = 0; i < 400 && code == Layout::LayoutSystem::kProgress; ++i) {
            code = system->Initialize().code;
            Pump();
        }
        if (code != Layout::LayoutSystem::kComplete)
            return;
        common = System::NewResource<Layout::CommonTextureDataResource>(
            "RES:/layout/common_texture/SLECommonTextures.qslt");
        if (common == nullptr || !first->Queue(common))
            return;
        for (int i = 0; i < 400 && !common->IsSetUp(); ++i)
            Pump();
        system->SetCommonTextures(common);
        ready = common->IsSetUp();
    }
};

Rig& GetRig()
{
    static Rig* rig = new Rig();  // kept to exit: the loaders' threads outlive the benchmarks
    return *rig;
}

bool CheckBound(benchmark::State& state, qmgl::scl::CLayout* layout)
{
    const char* fault = nullptr;
    if (layout == nullptr)
        fault = "the package was not read";
    else if (!layout->AreResourcesBound())
        fault = "a name stayed unbound";
    else if (layout->GetResourceTexture(layout->FindResource("own39"), false) == nullptr ||
             layout->GetResourceTexture(layout->FindResource("common49"), false) == nullptr)
        fault = "a texture is missing";
    if (fault != nullptr)
        state.SkipWithError(fault);
    return fault == nullptr;
}

void BM_CreateLayoutInstance(benchmark::State& state)
{
    Rig& rig = GetRig();
    if (!rig.ready) {
        state.SkipWithError("the layout system did not start");
        return;
    }
    for (auto _ : state) {
        Layout::LayoutInstance instance;
        const bool made =
            rig.system->CreateLayout(&instance, rig.package.data(), rig.package.size(), false, 9);
        if (!made) {
            state.SkipWithError("CreateLayout failed");
            break;
        }
        state.PauseTiming();
        if (!CheckBound(state, instance.GetLayout()))
            break;
        instance.Release();
        for (int i = 0; i < 6; ++i)
            rig.Pump();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateLayoutInstance)->Unit(benchmark::kMicrosecond);

// The reference: the same screen-layout build and the same texture reads
// and binds, with each list opened once and its names indexed.
void BM_CreateLayoutCachedNameIndex(benchmark::State& state)
{
    Rig& rig = GetRig();
    if (!rig.ready) {
        state.SkipWithError("the layout system did not start");
        return;
    }
    IndexedList commonList(rig.device);
    IndexedList ownList(rig.device);
    uint64_t offset = 0;
    uint64_t length = 0;
    if (!commonList.Open(rig.common->image, rig.common->size, rig.device) ||
        !qmgl::scl::FindQsclSectionData(rig.package.data(), rig.package.size(), qmgl::scl::kQsclTextureListSection,
                                        &offset, &length) ||
        !ownList.Open(rig.package.data() + offset, length, rig.device)) {
        state.SkipWithError("the lists did not open");
        return;
    }
    for (auto _ : state) {
        qmgl::CByteArrayInputStream stream;
        stream.Open(rig.package.data(), 0, rig.package.size());
        qmgl::scl::CLayout* layout = rig.system->GetRuntime()->CreateLayout(&stream);
        stream.Close();
        while (layout != nullptr && !layout->AreResourcesBound()) {
            const qmgl::scl::S_RESOURCE_ENTRY* entry = layout->GetFirstUnboundResource();
            if (entry == nullptr)
                break;
            const char* name = entry->name;
            if (commonList.Bind(layout, name) != 1 && ownList.Bind(layout, name) != 1)
                break;
        }
        Layout::LayoutInstance instance;
        instance.SetLayout(layout);
        state.PauseTiming();
        if (!CheckBound(state, layout))
            break;
        instance.Release();
        for (int i = 0; i < 6; ++i)
            rig.Pump();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateLayoutCachedNameIndex)->Unit(benchmark::kMicrosecond);

}  // namespace
