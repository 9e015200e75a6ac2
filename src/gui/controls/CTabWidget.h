#pragma once

#include "gui/widgets/CWidget.h"

#include <vector>

namespace Morvo::Graphics
{
class IBitmap;
}

namespace Morvo::GUI::Widgets
{

// A native tab control with one page widget per tab: the selected tab's
// page is created on demand as a child of the tab widget and shown, the
// page of the tab being left is hidden. Pages are never moved or sized.
class CTabWidget : public CWidget
{
public:
    CTabWidget();
    ~CTabWidget() override;

    using CWidget::Create;
    // Also inserts the tabs of the pages added before.
    bool Create(IWidget* parent) override;
    void DispatchEvent(IEvent& event) override;

    // The page must be able to create itself as a child (IChildCreate);
    // ownership 1 lets Clear delete it. The bitmap may be null.
    void AddPage(IWidget* page, const char* label, int ownership, const Graphics::IBitmap* bitmap);
    // Deletes the owned pages; the current index stays.
    void Clear();
    int GetCurSel();
    void SetCurSel(int index);
    void SetMultiLine(bool multiLine);
    bool IsMultiLine() const;

private:
    struct Page
    {
        IWidget* widget = nullptr;
        int ownership = 0;
        Core::CCharString label;
        int image = -1;
    };

    void InsertTab(int index, const Page& page);
    void ReadCurrent();
    void ShowCurrentPage();
    void HidePage(int index);
    intptr_t SendToControl(uint32_t message, uintptr_t p1, intptr_t p2) const;

    int m_tabCount = 0;
    // Native bitmaps by image index; the list is never given to the control.
    std::vector<ws::GdiId> m_images;
    std::vector<Page> m_pages;
    int m_current = -1;
};

} // namespace Morvo::GUI::Widgets
