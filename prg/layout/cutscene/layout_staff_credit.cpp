#include "layout/cutscene/layout_staff_credit.h"

#include "system/pause_manager.h"
#include "layout/cutscene/staff_credit_table.h"
#include "layout/resource/layout_data_resource.h"
#include "layout/layout_frame_context.h"
#include "layout/layout_manager.h"
#include "qmgl/core/math/saturate_int.h"

namespace Layout {
namespace {

// The block templates of the four pools, by pool.
constexpr const char* kPoolTemplates[LayoutStaffCredtit::kPoolCount] = {"SET_01_prg", "SET_03_prg", "SET_02_prg",
                                                                      "TextBox_SUB_TITLE_CENTER"};
// The template panes hidden on the main layout.
constexpr const char* kHiddenTemplates[] = {"SET_01_prg", "SET_02_prg", "SET_03_prg", "SET_04_prg",
                                            "TextBox_SUB_TITLE_CENTER"};
// The pool and the height template of each entry type (gaps have none).
constexpr int32_t kPoolOfType[kStaffCreditTypes] = {0, 1, 2, 3, -1};
constexpr const char* kHeightTemplateOfType[kStaffCreditTypes] = {"SET_01_prg", "SET_03_prg", "SET_02_prg",
                                                                  "SET_01_prg", nullptr};
static_assert(LayoutStaffCredtit::kTypeCount == kStaffCreditTypes);

// The height beyond the entries that the scroll covers: from below the
// screen's bottom until the last entry has passed its top.
constexpr float kScrollMargin = 1130.0f;

}  // namespace

void LayoutStaffCredtit::Setup()
{
    m_active = false;
    const void* context = LayoutFrameContext();
    m_main.Setup(GetLayoutInstance(), context, kHandleLayout, nullptr, nullptr, 0, nullptr, nullptr);
    for (int32_t pool = 0; pool < kPoolCount; ++pool)
        for (int32_t i = 0; i < kPoolSize; ++i) {
            LayoutObject& block = m_pools[pool][i];
            block.Setup(GetLayoutInstance(), context, kHandlePart, kPoolTemplates[pool], nullptr,
                        pool * kPoolSize + i, nullptr, nullptr);
            block.SetVisible(false);
        }
    for (const char* name : kHiddenTemplates)
        m_main.SetPaneVisible(name, false);
    for (int32_t type = 0; type < kStaffCreditTypes; ++type)
        m_typeHeights[type] =
            kHeightTemplateOfType[type] != nullptr ? m_main.GetPaneHeight(kHeightTemplateOfType[type]) : kStaffCreditGap;
    // Heights come from the layout file: summed in 64 bits and held in range.
    int64_t total = 0;
    const StaffCreditEntry* entries = GetStaffCreditEntries();
    for (int32_t i = 0; i < kStaffCreditEntryCount; ++i)
        total += GetEntryHeight(entries[i].type);
    m_totalHeight = Math::ClampToInt32(total);
}

int32_t LayoutStaffCredtit::GetEntryHeight(int32_t type) const
{
    return type >= 0 && type < kStaffCreditTypes ? m_typeHeights[type] : kStaffCreditGap;
}

void LayoutStaffCredtit::Start(int32_t duration)
{
    m_active = true;
    m_frameCount = 0;
    m_targetFrames = Math::ClampToInt32(2 * int64_t{duration} - kWaitLength);  // any script duration
    m_waitLength = kWaitLength;
    m_waitCount = 0;
}

void LayoutStaffCredtit::HideBlocks()
{
    for (int32_t pool = 0; pool < kPoolCount; ++pool) {
        m_usedCount[pool] = 0;
        for (LayoutObject& block : m_pools[pool])
            block.SetVisible(false);
    }
}

void LayoutStaffCredtit::Update()
{
    if (!m_active || Game::PauseManager::GetInstance()->GetPauseLevel() != 0)
        return;
    HideBlocks();
    if (m_frameCount >= m_targetFrames) {
        m_active = false;
        return;
    }
    if (m_waitCount <= m_waitLength) {
        ++m_waitCount;
        return;
    }
    ++m_frameCount;
    float y = static_cast<float>(m_frameCount) / static_cast<float>(m_targetFrames) *
                  (static_cast<float>(m_totalHeight) + kScrollMargin) +
              kScreenBottom;
    const StaffCreditEntry* entries = GetStaffCreditEntries();
    for (int32_t i = 0; i < kStaffCreditEntryCount; ++i)
        y = PlaceEntry(entries[i], y);
    if (GetLayoutInstance() != nullptr)
        GetLayoutInstance()->AdvanceFrame();
}

float LayoutStaffCredtit::PlaceEntry(const StaffCreditEntry& entry, float y)
{
    const float next = y - static_cast<float>(GetEntryHeight(entry.type));
    if (y < kScreenBottom || y > kScreenTop)
        return next;
    const int32_t pool = entry.type >= 0 && entry.type < kStaffCreditTypes ? kPoolOfType[entry.type] : -1;
    if (pool < 0 || m_usedCount[pool] >= kPoolSize)
        return next;
    LayoutObject& block = m_pools[pool][m_usedCount[pool]++];
    block.SetVisible(true);
    block.SetPanePosition(0.0f, y, nullptr);
    switch (entry.type) {
    case kCreditNames:
        block.SetMessageText("TextBox_TITLE", entry.titleId, false);
        block.SetMessageText("TextBox_NAME", entry.nameId, false);
        block.SetMessageText("TextBox_NAME_02", entry.secondNameId, false);
        break;
    case kCreditSubTitle:
        block.SetMessageText("TextBox_SUB_TITLE", entry.titleId, false);
        block.SetMessageText("TextBox_NAME_00", entry.nameId, false);
        break;
    case kCreditClosingTitle:
        block.SetMessageText("TextBox_TITLE_2", entry.titleId, false);
        break;
    default:
        block.SetMessageText("TextBox_SUB_TITLE_CENTER", entry.titleId, false);
        break;
    }
    return next;
}

const LayoutObject* LayoutStaffCredtit::GetBlock(int32_t pool, int32_t index) const
{
    if (pool < 0 || pool >= kPoolCount || index < 0 || index >= kPoolSize)
        return nullptr;
    return &m_pools[pool][index];
}

void LayoutStaffCredtit::QueueDraw(Graphics::RenderFrame* frame, void* /*secondScreen*/)
{
    if (m_active)
        QueueInstance(frame, GetLayoutInstance());
}

LayoutStaffCredtit* GetStaffCreditLayout()
{
    LayoutManager* manager = LayoutManager::GetInstance();
    return manager != nullptr ? manager->GetLayout<LayoutStaffCredtit>(LayoutStaffCredtit::kKind) : nullptr;
}

}  // namespace Layout
