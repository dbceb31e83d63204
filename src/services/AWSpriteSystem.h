#pragma once
#include <string>

namespace eng {
class Button;
class Sprite;
class NineSliceSprite;
}  // namespace eng

// Turns image names into sprites. The game runs on packed sheets, so a name
// is a frame name and the folder callers pass plays no part; single images
// come from the local folder.
class AWSpriteSystem {
public:
    static constexpr int kModePacked = 1;

    static AWSpriteSystem* Instance();
    static void release();

    // Null when no loaded sheet holds the frame (or, outside packed mode, the file is missing).
    eng::Sprite* CreateSprite(const std::string& name, const std::string& folder);
    eng::NineSliceSprite* CreateScaleSprite(const std::string& name, const std::string& folder);
    // The frame becomes the button's normal image, and it has no pressed or
    // disabled image (outside packed mode: the file folder + name).
    void SetButtonTexture(eng::Button* button, const std::string& name, const std::string& folder);
    // A single image from the local folder ("pack/" + name).
    eng::Sprite* CreateSpriteLocal(const std::string& name, const std::string& folder);

    bool IsPacked() const { return m_nMode == kModePacked; }

    int m_nMode = kModePacked;
    bool m_bLocalPack = true;
    std::string m_strLocalFolder = "pack/";

private:
    AWSpriteSystem() = default;
    static AWSpriteSystem* m_pInstance;
};
