/*
 * Lays pages out in a row inside a scroll view and makes every release come to rest on one of
 * them. doLayout() records the page centres in m_centres, which positionFor() and nearestPage()
 * use to turn an index into a container position and back. m_current follows the container as it
 * moves, while m_rested is the page last settled on; settle() compares them when an automatic
 * scroll ends and reports a turn only if they differ.
 */
#include "eng/widgets/PageView.h"

#include <algorithm>
#include <cmath>

#include "eng/base/Log.h"

namespace eng {

namespace {
constexpr float kSnapTime = 0.3f;
constexpr float kFlickSpeed = 300.f;  // points per second that turn a page without dragging it halfway
// Seconds of travel at the release speed that are added when choosing a page: at 1000 points a
// second the target is sought 350 points further on.
constexpr float kInertiaCoast = 0.35f;
}  // namespace

PageView* PageView::create() { return initAndAutorelease(new PageView()); }

PageView::~PageView() {
    for (Node* page : m_pages)
        page->release();
}

bool PageView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    setScrollBarEnabled(false);
    return true;
}

Node* PageView::getPage(int index) const {
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

void PageView::addPage(Node* page) { insertPage(page, int(m_pages.size())); }

void PageView::insertPage(Node* page, int index) {
    if (!page) return;
    if (page->getParent()) {
        logError("page view: the page already has a parent");
        return;
    }
    index = std::clamp(index, 0, int(m_pages.size()));
    // The list holds its own reference beside the one of the node tree; removal and the destructor
    // give it back.
    page->retain();
    m_pages.insert(m_pages.begin() + index, page);
    ScrollView::addChild(page, page->getLocalZOrder(), page->getTag());
    // The page on show stays on show.
    if (m_current < 0)
        m_current = 0;
    else if (index <= m_current)
        ++m_current;
    // Only the index has shifted, not the page on show, so the two are kept equal and settle()
    // reports no turn.
    m_rested = m_current;
    doLayout();
}

void PageView::removePage(Node* page) {
    const auto it = std::find(m_pages.begin(), m_pages.end(), page);
    if (it != m_pages.end()) removePageAtIndex(int(it - m_pages.begin()));
}

void PageView::removePageAtIndex(int index) {
    if (index < 0 || index >= int(m_pages.size())) return;
    Node* page = m_pages[size_t(index)];
    m_pages.erase(m_pages.begin() + index);
    // The list's own reference keeps the page alive through this call and is released only
    // afterwards.
    removeChild(page, true);
    page->release();
    // Removing an earlier page shifts the current index down. Removing the current one lets the
    // next page take its index, unless it was the last: with three pages and index 2 removed, the
    // current page becomes 1.
    if (m_pages.empty())
        m_current = -1;
    else if (index < m_current || m_current >= int(m_pages.size()))
        --m_current;
    m_rested = m_current;
    doLayout();
}

void PageView::removeAllPages() {
    for (Node* page : m_pages) {
        removeChild(page, true);
        page->release();
    }
    m_pages.clear();
    m_current = m_rested = -1;
    doLayout();
}

void PageView::setItemsMargin(float margin) {
    m_margin = margin;
    doLayout();
}

void PageView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    // The size can be set before the inner container exists, when there is nothing to lay out.
    if (getInnerContainer()) doLayout();
}

void PageView::doLayout() {
    const Size& view = getContentSize();
    m_centres.resize(m_pages.size());
    float x = 0.f;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        Node* page = m_pages[i];
        const Rect box = page->getBoundingBox();
        // Starts with a gap that lets the first page be centred. In a view 400 wide, two pages of
        // 300 with a margin of 20 start at 50 and 370, with centres at 200 and 520.
        if (i == 0) x = std::max(0.f, (view.width - box.size.width) / 2.f);
        const Vec2 corner{x, (view.height - box.size.height) / 2.f};
        // Moves the page by the offset between its bounding box and the wanted corner, which works
        // for any anchor point or scale.
        page->setPosition(page->getPosition() + (corner - box.origin));
        m_centres[i] = x + box.size.width / 2.f;
        x += box.size.width + m_margin;
    }
    float width = 0.f;
    if (!m_pages.empty()) {
        const float last = m_pages.back()->getBoundingBox().size.width;
        // Takes off the margin after the last page and adds a closing gap: 690 - 20 + 50 = 720 in
        // the same example, just enough to centre the second page at a container position of -320.
        width = x - m_margin + std::max(0.f, (view.width - last) / 2.f);
    }
    // Moving the container can make onContainerMoved() choose another page, so the index is saved
    // here and put back at the end.
    const int keep = m_current;
    setInnerContainerSize(Size{width, view.height});
    if (keep >= 0) setInnerContainerPosition(positionFor(keep));
    m_current = keep;
}

Vec2 PageView::positionFor(int index) const {
    if (index < 0 || index >= int(m_centres.size())) return getInnerContainerPosition();
    return clampToBounds({getContentSize().width / 2.f - m_centres[size_t(index)], 0.f});
}

// Converts the container position to the point at the middle of the view and takes the closest
// centre. On a tie the lower index wins.
int PageView::nearestPage(float containerX) const {
    if (m_centres.empty()) return -1;
    const float centre = getContentSize().width / 2.f - containerX;
    int best = 0;
    for (int i = 1; i < int(m_centres.size()); ++i) {
        if (std::fabs(m_centres[size_t(i)] - centre) < std::fabs(m_centres[size_t(best)] - centre)) best = i;
    }
    return best;
}

void PageView::setCurrentPageIndex(int index) {
    if (m_pages.empty()) return;
    index = std::clamp(index, 0, int(m_pages.size()) - 1);
    // A scroll still under way would carry the container off again. Both indices are then set, so
    // a direct jump does not invoke the callback.
    stopAutoScroll();
    setInnerContainerPosition(positionFor(index));
    m_current = m_rested = index;
}

// Leaves m_current alone: it changes as the container passes the pages, and the turn is reported
// once the scroll ends.
void PageView::scrollToPage(int index, float seconds) {
    if (m_pages.empty()) return;
    index = std::clamp(index, 0, int(m_pages.size()) - 1);
    startAutoScroll(positionFor(index), seconds, true);
}

void PageView::onContainerMoved() {
    if (!m_centres.empty()) m_current = nearestPage(getInnerContainerPosition().x);
}

void PageView::handlePress(Touch* touch) {
    ScrollView::handlePress(touch);
    m_pressedOn = m_current;
}

// With pages present the base class release is replaced by a snap to a page. Inertia picks the
// page by projected position; without it, a quick flick turns one page.
void PageView::handleRelease(Touch* touch) {
    if (m_pages.empty()) {
        ScrollView::handleRelease(touch);
        return;
    }
    const float x = getInnerContainerPosition().x;
    const float speed = releaseVelocity().x;
    int target = nearestPage(x);
    if (isInertiaScrollEnabled()) {
        // The extra check on m_pressedOn keeps a drag that already reached another page from being
        // pushed one further. A flick at -500 from page 1 goes to page 2, and the clamp holds it
        // at the ends.
        target = nearestPage(x + speed * kInertiaCoast);
    } else if (std::fabs(speed) > kFlickSpeed && target == m_pressedOn) {
        // Content moving left shows the next page.
        target = std::clamp(m_pressedOn + (speed < 0.f ? 1 : -1), 0, int(m_pages.size()) - 1);
    }
    scrollToPage(target, kSnapTime);
}

void PageView::onAutoScrollEnded() { settle(); }

void PageView::settle() {
    if (m_current == m_rested) return;
    // Updated before the callback, so that a nested settle() does not report the same turn twice.
    m_rested = m_current;
    if (m_callback) {
        // Holds the view until the callback returns, even if the callback removes it from its
        // parent.
        retain();
        m_callback(this, EventType::TURNING);
        release();
    }
}

}  // namespace eng
