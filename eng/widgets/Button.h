#pragma once
#include <string>

#include "eng/widgets/Widget.h"

namespace eng {

class Label;
class SpriteFrame;

// A widget with a normal, a pressed and a disabled image and an optional
// title. Without an explicit content size the button is as large as its
// normal image; with one (setContentSize) the image fills it, cut into nine
// when nine-slice is on and stretched otherwise. While pressed the image and
// title grow by the zoom scale (0 = no zoom). The button's opacity and colour
// reach its own image only, never the children added to it.
class Button : public Widget {
public:
    static Button* create();
    // Empty names leave a state without an image of its own.
    static Button* create(const std::string& normal, const std::string& pressed = "",
                          const std::string& disabled = "", TextureResType type = TextureResType::LOCAL);
    ~Button() override;

    bool init() override;

    void loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                      TextureResType type = TextureResType::LOCAL);
    void loadTextureNormal(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTexturePressed(const std::string& name, TextureResType type = TextureResType::LOCAL);
    void loadTextureDisabled(const std::string& name, TextureResType type = TextureResType::LOCAL);

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return m_scale9; }
    void setZoomScale(float scale);
    float getZoomScale() const { return m_zoomScale; }

    // The title is made on first use, centred on the button.
    void setTitleText(const std::string& text);
    std::string getTitleText() const;
    // A TTF file or a system font name ("Ariel").
    void setTitleFontName(const std::string& fontName);
    const std::string& getTitleFontName() const { return m_titleFont; }
    void setTitleFontSize(float size);
    float getTitleFontSize() const { return m_titleSize; }
    void setTitleColor(const Color3B& color);
    const Color3B& getTitleColor() const { return m_titleColor; }
    // Null until a title is set.
    Label* getTitleLabel() const { return m_title; }

    // An explicit size; the image is fitted to it.
    void setContentSize(const Size& size) override;
    // The node drawing the image of the current state (a sprite or a
    // nine-slice sprite), or null when that state has no image.
    Node* getImageNode() const { return m_image; }
    // The image name of the current state, "" when none.
    const std::string& getShownImageName() const;

    void setGlobalZOrder(float z) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void draw(Renderer* renderer, const Mat4& transform, uint32_t flags) override;
    const char* typeName() const override { return "Button"; }
    std::string describeName() const override;

protected:
    Button() = default;
    void onPressStateChangedToNormal() override;
    void onPressStateChangedToPressed() override;
    void onPressStateChangedToDisabled() override;

private:
    enum State { kNormal, kPressed, kDisabled, kStateCount };
    struct Face {
        SpriteFrame* frame = nullptr;
        std::string name;
    };

    void loadFace(State state, const std::string& name, TextureResType type);
    void showState(State state);
    // Rebuilds the image node for the shown state and fits it.
    void refreshImage();
    void layoutTitle();
    void setImageNode(Node* node);

    Face m_faces[kStateCount];
    State m_shown = kNormal;
    Node* m_image = nullptr;   // retained; drawn by draw(), not a child
    Label* m_title = nullptr;  // retained; drawn by draw(), not a child
    std::string m_titleFont = "Ariel";
    float m_titleSize = 14.f;
    Color3B m_titleColor = Color3B::WHITE;
    bool m_scale9 = false;
    bool m_explicitSize = false;
    float m_zoomScale = 0.1f;
};

}  // namespace eng
