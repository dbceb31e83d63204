/*
 * Turns an image name into a sprite, a nine-slice sprite or a button texture. IsPacked() picks the
 * source on each call: a frame looked up by name alone, or the file at folder + name.
 * CreateSpriteLocal reads a file in both modes.
 */
#include "services/AWSpriteSystem.h"

#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/widgets/Button.h"

AWSpriteSystem* AWSpriteSystem::m_pInstance = nullptr;

AWSpriteSystem* AWSpriteSystem::Instance() {
    if (!m_pInstance) m_pInstance = new AWSpriteSystem();
    return m_pInstance;
}

void AWSpriteSystem::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

eng::Sprite* AWSpriteSystem::CreateSprite(const std::string& name, const std::string& folder) {
    if (IsPacked()) return eng::Sprite::createWithSpriteFrameName(name);
    // The two are joined as they stand, so folder must bring its own closing slash.
    return eng::Sprite::create(folder + name);
}

eng::NineSliceSprite* AWSpriteSystem::CreateScaleSprite(const std::string& name, const std::string& folder) {
    if (IsPacked()) return eng::NineSliceSprite::createWithSpriteFrameName(name);
    return eng::NineSliceSprite::create(folder + name);
}

void AWSpriteSystem::SetButtonTexture(eng::Button* button, const std::string& name,
                                      const std::string& folder) {
    if (!button) return;
    if (IsPacked())
        button->loadTextures(name, "", "", eng::Widget::TextureResType::PLIST);
    else
        button->loadTextures(folder + name, "", "", eng::Widget::TextureResType::LOCAL);
}

eng::Sprite* AWSpriteSystem::CreateSpriteLocal(const std::string& name, const std::string& folder) {
    // With m_bLocalPack set, "a.png" gives "pack/a.png" whatever folder is passed.
    return eng::Sprite::create((m_bLocalPack ? m_strLocalFolder : folder) + name);
}
