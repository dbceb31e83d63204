#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Widget;
}

// The controls of one screen or popup under stable, readable ids, for the UI
// dump (`vellora --dump-ui`) that tests and outside scripts drive the game by.
// The list retains its widgets, so a control the owner rebuilds or drops
// never dangles here; registering an id again replaces the control.
class AWUIControls {
public:
    // Words after a control's geometry, "key=value" each ("state=current stars=2").
    using Extra = std::function<std::string()>;

    struct Control {
        std::string id;
        eng::Widget* widget = nullptr;
        Extra extra;
        // Listed even while its touch is off (a locked stage a player still sees).
        bool bListWhenOff = false;
    };

    AWUIControls() = default;
    ~AWUIControls();
    AWUIControls(const AWUIControls&) = delete;
    AWUIControls& operator=(const AWUIControls&) = delete;

    // A null widget is ignored, so a control whose art is missing simply is not listed.
    void Add(const std::string& id, eng::Widget* widget, Extra extra = {}, bool listWhenOff = false);
    // Unlists an id; nothing when it is not listed.
    void Remove(const std::string& id);
    void Clear();
    const std::vector<Control>& All() const { return m_Controls; }

private:
    std::vector<Control> m_Controls;
};
