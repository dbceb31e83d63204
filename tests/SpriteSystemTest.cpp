/*
 * Writes a small tree of images and a one-frame sheet into the harness's folder, then checks which
 * names AWSpriteSystem turns into sprites and where each picture comes from. The fixture's
 * constructor makes the files but loads no frames, so a test that wants them in SpriteFrameCache
 * calls LoadSheet first. Results are told apart by frame name, by texture cache key or by width.
 * The singleton is released before and after each test, because some tests change its m_nMode and
 * do not set it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "eng/platform/FileUtils.h"
#include "eng/render/Image.h"
#include "eng/render/NineSliceSprite.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/TextureCache.h"
#include "eng/testkit/Harness.h"
#include "eng/testkit/RenderCapture.h"
#include "eng/widgets/Button.h"
#include "services/AWSpriteSystem.h"

namespace {

// A one-frame sheet and two single images in the harness's folder.
class SpriteSystemTest : public ::testing::Test {
protected:
    // Declared before capture, which is constructed from it and must be destroyed first.
    eng::testkit::Harness harness;
    eng::testkit::RenderCapture capture{harness};

    SpriteSystemTest() {
        // Folder names are appended straight to this path, so it has to end in a separator.
        const std::string root = harness.writablePath();
        // The harness folder becomes the one search path, so relative names such as
        // pack/sheet.plist resolve inside it.
        eng::FileUtils::instance().setSearchPaths({root});
        std::filesystem::create_directories(root + "pack");
        std::filesystem::create_directories(root + "loose");
        WriteImage(root + "pack/sheet.png");
        WriteImage(root + "pack/logo_w.png");
        WriteImage(root + "loose/btn_next.png");
        // The stream is a temporary, so the plist is flushed and closed when this statement ends.
        // Its frame shares the name btn_next.png with the file in loose/, but measures 16 by 8
        // where the file measures 32 by 16.
        std::ofstream(root + "pack/sheet.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist "
               "version=\"1.0\"><dict><key>frames</key><dict>"
               "<key>btn_next.png</key><dict><key>aliases</key><array/>"
               "<key>spriteOffset</key><string>{0,0}</string><key>spriteSize</key><string>{16,8}</string>"
               "<key>spriteSourceSize</key><string>{16,8}</string>"
               "<key>textureRect</key><string>{{0,0},{16,8}}</string><key>textureRotated</key><false/></dict>"
               "</dict><key>metadata</key><dict><key>format</key><integer>3</integer>"
               "<key>textureFileName</key><string>sheet.png</string><key>size</key><string>{32,16}</string>"
               "</dict></dict></plist>";
        AWSpriteSystem::release();
    }
    ~SpriteSystemTest() override { AWSpriteSystem::release(); }

    // Returns void because ASSERT_TRUE needs that, and a constructor could not use the macro
    // directly.
    static void WriteImage(const std::string& path) {
        eng::Image image;
        image.initFilled(32, 16, eng::Color4B::WHITE);
        ASSERT_TRUE(image.saveToPng(path));
    }

    static void LoadSheet() {
        ASSERT_TRUE(eng::SpriteFrameCache::instance().addSpriteFramesWithFile("pack/sheet.plist"));
    }

    // The key holds the path the texture was loaded from; the tests search it for the folder and
    // name instead of comparing it whole.
    static std::string TextureKey(const eng::Sprite* sprite) {
        return eng::TextureCache::instance().getKeyForTexture(sprite->getTexture());
    }
};

TEST_F(SpriteSystemTest, FramesByNameWhateverTheFolder) {
    AWSpriteSystem* sprites = AWSpriteSystem::Instance();
    // The frame is not loaded on demand: with an empty frame cache the name gives null, even
    // though pack/ holds the sheet.
    EXPECT_EQ(sprites->CreateSprite("btn_next.png", "pack/"), nullptr) << "no sheet loaded yet";
    EXPECT_EQ(sprites->CreateScaleSprite("btn_next.png", "pack/"), nullptr);
    LoadSheet();
    // A frame is found by name alone, so an empty folder and one that does not exist serve as well
    // as the right one.
    for (const char* folder : {"", "pack/", "loose/", "nowhere/"}) {
        SCOPED_TRACE(folder);
        eng::Sprite* sprite = sprites->CreateSprite("btn_next.png", folder);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->getFrameName(), "btn_next.png");
        eng::NineSliceSprite* scaled = sprites->CreateScaleSprite("btn_next.png", folder);
        ASSERT_NE(scaled, nullptr);
        EXPECT_EQ(scaled->getFrameName(), "btn_next.png");
    }
}

TEST_F(SpriteSystemTest, UnknownNamesGiveNull) {
    LoadSheet();
    AWSpriteSystem* sprites = AWSpriteSystem::Instance();
    // These miss for different reasons: no such name, wrong letter case, an empty name, and a file
    // that lies in pack/ but is no frame of the sheet.
    for (const char* name : {"no_such.png", "BTN_NEXT.png", "", "logo_w.png"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(sprites->CreateSprite(name, "pack/"), nullptr);
        EXPECT_EQ(sprites->CreateScaleSprite(name, "pack/"), nullptr);
    }
    EXPECT_EQ(sprites->CreateSpriteLocal("no_such.png", "pack/"), nullptr);
}

TEST_F(SpriteSystemTest, LocalImagesComeFromThePackFolder) {
    AWSpriteSystem* sprites = AWSpriteSystem::Instance();
    // loose/ has no logo_w.png, so getting a sprite at all shows that the argument was passed
    // over.
    eng::Sprite* logo = sprites->CreateSpriteLocal("logo_w.png", "loose/");
    ASSERT_NE(logo, nullptr);
    EXPECT_NE(TextureKey(logo).find("pack/logo_w.png"), std::string::npos) << TextureKey(logo);
    // The folder argument is not consulted while the local pack is on.
    EXPECT_EQ(sprites->CreateSpriteLocal("btn_next.png", "loose/"), nullptr);
}

TEST_F(SpriteSystemTest, AButtonTakesTheFrameAsItsNormalImageOnly) {
    LoadSheet();
    AWSpriteSystem* sprites = AWSpriteSystem::Instance();
    // None of these names exists in the harness folder, so the image shown later can only come
    // from SetButtonTexture.
    eng::Button* button = eng::Button::create("nowhere.png", "nowhere.png", "nowhere.png");
    sprites->SetButtonTexture(button, "btn_next.png", "loose/");
    EXPECT_EQ(button->getShownImageName(), "btn_next.png");
    // 16 is the frame's width; the file in loose/ would give 32.
    EXPECT_EQ(button->getContentSize().width, 16.f);
    button->setHighlighted(true);
    EXPECT_EQ(button->getShownImageName(), "btn_next.png") << "no pressed image of its own";

    // Mode 0 turns the same call into a file lookup, with the folder put in front of the name.
    sprites->m_nMode = 0;
    eng::Button* loose = eng::Button::create();
    sprites->SetButtonTexture(loose, "btn_next.png", "loose/");
    EXPECT_EQ(loose->getShownImageName(), "loose/btn_next.png");
}

TEST_F(SpriteSystemTest, OutsidePackedModeNamesAreFilesInTheFolder) {
    AWSpriteSystem* sprites = AWSpriteSystem::Instance();
    sprites->m_nMode = 0;
    eng::Sprite* sprite = sprites->CreateSprite("btn_next.png", "loose/");
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(TextureKey(sprite).find("loose/btn_next.png"), std::string::npos);
    // The same name fails here because pack/ has no such file, so in this mode the folder does
    // decide.
    EXPECT_EQ(sprites->CreateSprite("btn_next.png", "pack/"), nullptr);
}

}  // namespace
