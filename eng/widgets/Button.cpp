/*
 * Draws a button from one image node and one title label, which the button retains itself and
 * visits in draw() instead of adding as children. Changes of face, press state, size, nine-slice
 * mode or zoom end in refreshImage(), which picks the face, settles the size, reuses or replaces
 * the node and then calls layoutTitle(). Because the two nodes are outside the child list, global
 * z and opacity are passed on to both by hand, and colour to the image alone.
 */
#include "eng/widgets/Button.h"

#include "eng/base/Log.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/Texture2D.h"
#include "eng/render/TextureCache.h"
#include "eng/text/Label.h"

namespace eng {

namespace {

// A PLIST name is looked up in the frame cache; otherwise the name is loaded as a texture and
// wrapped in a new frame covering all of it, so a 64x32 texture gives the rectangle (0, 0, 64,
// 32). Null means there is no such texture.
SpriteFrame* findFrame(const std::string& name, Widget::TextureResType type) {
    if (type == Widget::TextureResType::PLIST) return SpriteFrameCache::instance().getSpriteFrameByName(name);
    Texture2D* texture = TextureCache::instance().addImage(name);
    return texture ? SpriteFrame::createWithTexture(texture, Rect{Vec2::ZERO, texture->getContentSize()})
                   : nullptr;
}

// The match is case-sensitive and needs something before the extension: "a.ttf" is a font file,
// while "a.TTF" and ".ttf" are taken as system font names.
bool isFontFile(const std::string& name) {
    auto endsWith = [&](const char* ext) {
        const std::string e(ext);
        return name.size() > e.size() && name.compare(name.size() - e.size(), e.size(), e) == 0;
    };
    return endsWith(".ttf") || endsWith(".otf") || endsWith(".ttc");
}

}  // namespace

Button* Button::create() { return initAndAutorelease(new Button()); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       TextureResType type) {
    Button* b = create();
    if (b) b->loadTextures(normal, pressed, disabled, type);
    return b;
}

// Gives back the references taken by setRetained() and setImageNode(): up to three frames, the
// image node and the title.
Button::~Button() {
    for (Face& f : m_faces)
        setRetained(f.frame, static_cast<SpriteFrame*>(nullptr));
    setImageNode(nullptr);
    setRetained(m_title, static_cast<Label*>(nullptr));
}

bool Button::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setTouchEnabled(true);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadFace(kNormal, normal, type);
    loadFace(kPressed, pressed, type);
    loadFace(kDisabled, disabled, type);
    refreshImage();
}

void Button::loadTextureNormal(const std::string& name, TextureResType type) {
    loadFace(kNormal, name, type);
    refreshImage();
}

void Button::loadTexturePressed(const std::string& name, TextureResType type) {
    loadFace(kPressed, name, type);
    refreshImage();
}

void Button::loadTextureDisabled(const std::string& name, TextureResType type) {
    loadFace(kDisabled, name, type);
    refreshImage();
}

// An empty name clears the face, and so does one that cannot be found: the previous image is not
// kept. The name is stored only together with a frame, so a face without a frame has an empty
// name, which getShownImageName() relies on.
void Button::loadFace(State state, const std::string& name, TextureResType type) {
    Face& face = m_faces[state];
    SpriteFrame* frame = name.empty() ? nullptr : findFrame(name, type);
    if (!name.empty() && !frame && firstReport("button image " + name))
        logError("button: no image '%s'", name.c_str());
    setRetained(face.frame, frame);
    face.name = frame ? name : std::string();
}

// The early return keeps the current node when nothing changes. Otherwise the node is dropped
// first, so that refreshImage() has to create one of the other kind.
void Button::setScale9Enabled(bool enabled) {
    if (enabled == m_scale9) return;
    m_scale9 = enabled;
    setImageNode(nullptr);  // the other kind of node draws it now
    refreshImage();
}

void Button::setZoomScale(float scale) {
    m_zoomScale = scale;
    refreshImage();
}

// The flag must be set before refreshImage(), which would otherwise put the normal image's size
// back over this one. Nothing here clears it again, so later image loads no longer resize the
// button.
void Button::setContentSize(const Size& size) {
    m_explicitSize = true;
    Widget::setContentSize(size);
    refreshImage();
}

// Follows the same fallback as refreshImage(): a state without its own frame reports the normal
// face. The reference points into m_faces, so a later load can change the text behind it.
const std::string& Button::getShownImageName() const {
    const Face& own = m_faces[m_shown];
    return own.frame ? own.name : m_faces[kNormal].name;
}

void Button::onPressStateChangedToNormal() { showState(kNormal); }
void Button::onPressStateChangedToPressed() { showState(kPressed); }
void Button::onPressStateChangedToDisabled() { showState(kDisabled); }

void Button::showState(State state) {
    m_shown = state;
    refreshImage();
}

// Takes a reference to the new node before giving up the old one. Passing the current node is a
// no-op, and null just lets go of it.
void Button::setImageNode(Node* node) {
    if (node == m_image) return;
    if (node) node->retain();
    if (m_image) m_image->release();
    m_image = node;
}

// Brings the node in line with the faces, state, size and zoom. It can be called at any time, also
// with no image loaded, when the node goes away and only the title is laid out.
void Button::refreshImage() {
    const Face& own = m_faces[m_shown];
    SpriteFrame* frame = own.frame ? own.frame : m_faces[kNormal].frame;
    if (!m_explicitSize) {
        // The size comes from the normal face even while another one is shown, so pressing does
        // not resize the button. The base class method is called by name because the override
        // would set m_explicitSize and call back into this method.
        SpriteFrame* normal = m_faces[kNormal].frame;
        Widget::setContentSize(normal ? normal->getOriginalSize() : Size::ZERO);
    }
    const Size& size = getContentSize();
    // With the default zoom scale of 0.1 a pressed button is drawn at 1.1 times its size; the
    // content size itself stays as it is.
    const float zoom = m_shown == kPressed ? 1.f + m_zoomScale : 1.f;
    if (!frame) {
        setImageNode(nullptr);
    } else if (m_scale9) {
        // A node of the right kind is kept and only given the new frame; the cast yields null when
        // there is no node yet.
        auto* slice = dynamic_cast<NineSliceSprite*>(m_image);
        if (slice)
            slice->setSpriteFrame(frame);
        else
            setImageNode(slice = NineSliceSprite::createWithSpriteFrame(frame));
        // The nine-slice node takes the size itself, so scale is left to carry the zoom alone.
        slice->setContentSize(size);
        slice->setScale(zoom);
    } else {
        auto* sprite = dynamic_cast<Sprite*>(m_image);
        if (sprite)
            sprite->setSpriteFrame(frame);
        else
            setImageNode(sprite = Sprite::createWithSpriteFrame(frame));
        // A plain sprite is fitted by scale: a 100x50 frame in a 200x50 button gets 2 by 1, or 2.2
        // by 1.1 when pressed with a zoom of 0.1. The checks on the frame size prevent a division
        // by zero, and without an explicit size the factor stays 1.
        const Size frameSize = frame->getOriginalSize();
        const bool fit = m_explicitSize && frameSize.width > 0.f && frameSize.height > 0.f;
        sprite->setScale(zoom * (fit ? size.width / frameSize.width : 1.f),
                         zoom * (fit ? size.height / frameSize.height : 1.f));
    }
    // A newly made node knows nothing of the button's z, opacity or colour, and no parent will
    // hand them down, so they are set on each refresh.
    if (m_image) {
        m_image->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
        m_image->setPosition(size.width / 2.f, size.height / 2.f);
        m_image->setGlobalZOrder(getGlobalZOrder());
        m_image->updateDisplayedOpacity(getDisplayedOpacity());
        m_image->updateDisplayedColor(getDisplayedColor());
    }
    layoutTitle();
}

// The first call creates the label with the stored font, size and colour; later ones only change
// its string. If no label can be made, m_title stays null and the next call tries again.
void Button::setTitleText(const std::string& text) {
    if (!m_title) {
        Label* label = isFontFile(m_titleFont) ? Label::createWithTTF(text, m_titleFont, m_titleSize)
                                               : Label::createWithSystemFont(text, m_titleFont, m_titleSize);
        if (!label) {
            logError("button: no font '%s' for the title", m_titleFont.c_str());
            return;
        }
        setRetained(m_title, label);
        m_title->setColor(m_titleColor);
    } else {
        m_title->setString(text);
    }
    layoutTitle();
}

std::string Button::getTitleText() const { return m_title ? m_title->getString() : std::string(); }

void Button::setTitleFontName(const std::string& fontName) {
    if (fontName == m_titleFont) return;
    m_titleFont = fontName;
    if (!m_title) return;
    // Labels keep their font for life: make the title again in the new one.
    const std::string text = m_title->getString();
    // The text was copied beforehand because this may destroy the label. With m_title null,
    // setTitleText() takes its creating branch and picks up the new font.
    setRetained(m_title, static_cast<Label*>(nullptr));
    setTitleText(text);
}

void Button::setTitleFontSize(float size) {
    if (size == m_titleSize) return;
    m_titleSize = size;
    if (!m_title) return;
    // Remade in the same way as for a new font name, since the size is also given only at
    // creation.
    const std::string text = m_title->getString();
    setRetained(m_title, static_cast<Label*>(nullptr));
    setTitleText(text);
}

// The colour is remembered even without a label, and setTitleText() applies it when it makes one.
void Button::setTitleColor(const Color3B& color) {
    m_titleColor = color;
    if (m_title) m_title->setColor(color);
}

// Centres the title and gives it the same zoom as the image, so both grow together. Colour is left
// out on purpose of the layout: the title keeps m_titleColor, whatever the button's own colour.
void Button::layoutTitle() {
    if (!m_title) return;
    const Size& size = getContentSize();
    m_title->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    m_title->setPosition(size.width / 2.f, size.height / 2.f);
    m_title->setScale(m_shown == kPressed ? 1.f + m_zoomScale : 1.f);
    m_title->setGlobalZOrder(getGlobalZOrder());
    m_title->updateDisplayedOpacity(getDisplayedOpacity());
}

void Button::setGlobalZOrder(float z) {
    Widget::setGlobalZOrder(z);
    if (m_image) m_image->setGlobalZOrder(z);
    if (m_title) m_title->setGlobalZOrder(z);
}

void Button::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The base class goes first because getDisplayedOpacity() must already hold the new value when
    // it is passed on.
    Widget::updateDisplayedOpacity(parentOpacity);
    if (m_image) m_image->updateDisplayedOpacity(getDisplayedOpacity());
    if (m_title) m_title->updateDisplayedOpacity(getDisplayedOpacity());
}

void Button::updateDisplayedColor(const Color3B& parentColor) {
    Widget::updateDisplayedColor(parentColor);
    if (m_image) m_image->updateDisplayedColor(getDisplayedColor());
}

// The image is visited before the title. Both take the button's transform as their parent
// transform, which makes their positions count from the button's own origin.
void Button::draw(Renderer* renderer, const Mat4& transform, uint32_t flags) {
    if (m_image) m_image->visit(renderer, transform, flags);
    if (m_title) m_title->visit(renderer, transform, flags);
}

// A name set on the node wins. Otherwise the image name and title are joined, so "ok.png" with the
// title "Play" gives "ok.png Play"; the space is left out when there is no image name.
std::string Button::describeName() const {
    if (!getName().empty()) return getName();
    std::string name = getShownImageName();
    if (m_title && !m_title->getString().empty()) name += (name.empty() ? "" : " ") + m_title->getString();
    return name;
}

}  // namespace eng
