/*
 * Holds one reference on each listed widget: Add takes it, and replacing, Remove or Clear gives it
 * back. The destructor goes through Clear.
 */
#include "ui/AWUIControls.h"

#include <algorithm>
#include <utility>

#include "eng/widgets/Widget.h"

AWUIControls::~AWUIControls() { Clear(); }

void AWUIControls::Add(const std::string& id, eng::Widget* widget, Extra extra, bool listWhenOff) {
    if (!widget) return;
    // Taken before the old entry is released, so listing the same widget again under its id cannot
    // free it in between.
    widget->retain();
    auto same =
        std::find_if(m_Controls.begin(), m_Controls.end(), [&](const Control& c) { return c.id == id; });
    if (same != m_Controls.end()) {
        same->widget->release();
        *same = Control{id, widget, std::move(extra), listWhenOff};
        return;
    }
    m_Controls.push_back(Control{id, widget, std::move(extra), listWhenOff});
}

void AWUIControls::Remove(const std::string& id) {
    auto same =
        std::find_if(m_Controls.begin(), m_Controls.end(), [&](const Control& c) { return c.id == id; });
    if (same == m_Controls.end()) return;
    same->widget->release();
    m_Controls.erase(same);
}

void AWUIControls::Clear() {
    for (Control& c : m_Controls)
        c.widget->release();
    m_Controls.clear();
}
