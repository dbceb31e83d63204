#pragma once
#include <string>
#include <vector>

#include "eng/core/Node.h"
#include "ui/AWLabelRebuild.h"
#include "ui/AWUIControls.h"

// Base of the full-screen screens: the splash, stage map, in-game and logo screens.
class AWUIBase : public eng::Node {
public:
    // A label that must follow a change of text language.
    struct st_fontinfo : AWFontRecord {};

    ~AWUIBase() override;

    using eng::Node::init;
    // Places the screen at the centre of the visible area; the argument is unused.
    virtual bool init(int n);
    virtual void Open();
    virtual void Close();
    virtual void Update(float dt);
    virtual void UpdateFromPopUp(int n);
    // Rebuilds the registered labels when the language changed since they were built.
    virtual void Update_Font();

    // Lists a control in the UI dump (`--dump-ui`) under a stable id
    // ("button-pause", "stage-12"). Every screen registers each control a
    // player can touch where it builds it; the dump shows those that are
    // visible, touchable and on screen.
    void AddControl(const std::string& id, eng::Widget* control, AWUIControls::Extra extra = {},
                    bool listWhenOff = false);
    const AWUIControls& Controls() const { return m_Controls; }

    const char* typeName() const override { return "AWUIBase"; }

    int m_FontType = 0;
    std::vector<st_fontinfo> m_vecFontInfo;

protected:
    AWUIBase() = default;

private:
    AWUIControls m_Controls;
};
