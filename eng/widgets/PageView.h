#pragma once
#include <functional>
#include <vector>

#include "eng/widgets/ScrollView.h"

namespace eng {

// A horizontal row of pages that settles with one page centred in the view.
// Pages keep their own size and stand side by side, the item margin apart,
// each centred vertically (the view sets their positions); the first and
// last can be centred too. The
// current page is the one nearest the view's centre. A drag that ends snaps
// to a page (a quick flick turns at least one page; with inertia it coasts
// over several); the page-changed event fires when a drag or scrollToPage
// comes to rest on another page than before. Jumps (setCurrentPageIndex) and
// list changes move quietly. Pages are added and removed through the view.
class PageView : public ScrollView {
public:
    enum class EventType { TURNING };
    using PageViewCallback = std::function<void(Ref* sender, EventType type)>;

    static PageView* create();
    ~PageView() override;
    bool init() override;

    void addPage(Node* page);
    // Index past the end appends.
    void insertPage(Node* page, int index);
    void removePage(Node* page);
    void removePageAtIndex(int index);
    void removeAllPages();
    size_t getPageCount() const { return m_pages.size(); }
    const std::vector<Node*>& getPages() const { return m_pages; }
    Node* getPage(int index) const;

    void setItemsMargin(float margin);
    float getItemsMargin() const { return m_margin; }

    // -1 when there are no pages.
    int getCurrentPageIndex() const { return m_current; }
    void setCurrentPageIndex(int index);
    void scrollToPage(int index, float seconds = 0.3f);

    void addEventListener(PageViewCallback callback) { m_callback = std::move(callback); }

    // Places the pages again (after a page changed its size).
    void doLayout();

    void setContentSize(const Size& size) override;
    const char* typeName() const override { return "PageView"; }

protected:
    PageView() = default;
    void handlePress(Touch* touch) override;
    void handleRelease(Touch* touch) override;
    void onAutoScrollEnded() override;
    void onContainerMoved() override;

private:
    // The container position that centres page `index`.
    Vec2 positionFor(int index) const;
    int nearestPage(float containerX) const;
    void settle();

    std::vector<Node*> m_pages;    // also children of the inner container
    std::vector<float> m_centres;  // page centres in the inner container
    float m_margin = 0.f;
    int m_current = -1;
    int m_rested = -1;  // where the last drag or scroll came to rest
    int m_pressedOn = -1;
    PageViewCallback m_callback;
};

}  // namespace eng
