/*
 * Checks how sprite sheets turn into frames and sprites: two sheet formats, trimmed and turned
 * frames, clashing or unknown names, and sheets that must be refused. A typical test builds a
 * property list as text, writes it with a 64 by 32 image into the harness's folder, loads the
 * sheet by its bare name, then asks the cache or Sprite for a frame. The cache, search paths and
 * placeholder switch are reached through shared instances that the fixture doesn't own, so a state
 * left behind by one test can reach the next unless it is put back.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "eng/platform/FileUtils.h"
#include "eng/render/Image.h"
#include "eng/render/MissingAssets.h"
#include "eng/render/Sprite.h"
#include "eng/render/SpriteFrame.h"
#include "eng/render/SpriteFrameCache.h"
#include "eng/render/Texture2D.h"
#include "eng/testkit/Harness.h"
#include "eng/testkit/RenderCapture.h"

using namespace eng;

namespace {

// Gives one entry of a format 3 frames dictionary. An empty alias leaves the aliases array empty.
// The strings go into the XML unescaped, so a name must not contain markup characters such as & or
// <.
std::string frame3(const std::string& name, const char* rect, const char* offset, const char* source,
                   bool rotated, const std::string& alias = "") {
    std::ostringstream s;
    s << "<key>" << name << "</key><dict>"
      << "<key>aliases</key><array>" << (alias.empty() ? "" : "<string>" + alias + "</string>") << "</array>"
      << "<key>spriteOffset</key><string>" << offset << "</string>"
      << "<key>spriteSize</key><string>{1,1}</string>"
      << "<key>spriteSourceSize</key><string>" << source << "</string>"
      << "<key>textureRect</key><string>" << rect << "</string>"
      << "<key>textureRotated</key><" << (rotated ? "true" : "false") << "/></dict>";
    return s.str();
}

// Wraps finished frame entries in a whole property list. The frames come in as text, so entries of
// either format can be joined and passed with the format number to declare. The stated size,
// {64,32}, matches the images made by writeImage.
std::string sheet(const std::string& frames, int format, const std::string& texture) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>frames</key><dict>" +
           frames + "</dict><key>metadata</key><dict><key>format</key><integer>" + std::to_string(format) +
           "</integer><key>textureFileName</key><string>" + texture +
           "</string><key>size</key><string>{64,32}</string>" + "</dict></dict></plist>";
}

// Sheets and images in the harness's folder, found through the search paths.
class FrameCacheTest : public ::testing::Test {
protected:
    // Must stay declared before capture, which is built from it; members are destroyed in reverse,
    // so the harness also outlives the capture.
    testkit::Harness harness;
    testkit::RenderCapture capture{harness};
    SpriteFrameCache& cache = SpriteFrameCache::instance();

    // The members are built before this body runs, so the harness's folder is already known here.
    FrameCacheTest() { FileUtils::instance().setSearchPaths({harness.writablePath()}); }

    void write(const std::string& name, const std::string& text) {
        // The stream is a temporary: it closes at the end of this statement, so the text is on
        // disk before the cache looks for it. Folder and name are joined as they stand, which
        // relies on writablePath() ending in a separator.
        std::ofstream(harness.writablePath() + name) << text;
    }
    void writeImage(const std::string& name, const Color4B& color) {
        Image image;
        image.initFilled(64, 32, color);
        // A failed ASSERT returns from this helper alone; the calling test carries on and will
        // then fail at its own checks.
        ASSERT_TRUE(image.saveToPng(harness.writablePath() + name));
    }
};

}  // namespace

TEST_F(FrameCacheTest, Format3SheetGivesFramesWithTrimRotationAndAliases) {
    writeImage("sheet.png", Color4B::WHITE);
    write("sheet.plist",
          sheet(frame3("btn_next.png", "{{2,4},{20,10}}", "{1,-2}", "{24,16}", false, "next.png") +
                    frame3("turned.png", "{{30,0},{10,20}}", "{0,0}", "{10,20}", true),
                3, "sheet.png"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("sheet.plist"));
    EXPECT_TRUE(cache.isSpriteFramesWithFileLoaded("sheet.plist"));

    SpriteFrame* f = cache.getSpriteFrameByName("btn_next.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getRect(), (Rect{2.f, 4.f, 20.f, 10.f}));
    EXPECT_EQ(f->getOffset(), (Vec2{1.f, -2.f}));
    EXPECT_EQ(f->getOriginalSize(), (Size{24.f, 16.f}));
    EXPECT_FALSE(f->isRotated());
    // An alias leads to the very same frame object, not to a copy of it.
    EXPECT_EQ(cache.getSpriteFrameByName("next.png"), f);

    // The sprite is as large as the untrimmed frame; its quad sits where the trim puts it.
    Sprite* s = Sprite::createWithSpriteFrameName("btn_next.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), (Size{24.f, 16.f}));
    EXPECT_EQ(s->getFrameName(), "btn_next.png");
    // The 20x10 trimmed picture is centred in the 24x16 frame and then moved by the offset (1,-2):
    // left is (24-20)/2+1 = 3 and bottom is (16-10)/2-2 = 1. Adding the trimmed size gives the top
    // right corner, (23,11).
    EXPECT_EQ(s->getQuad().bl.vertices, (Vec3{3.f, 1.f, 0.f}));
    EXPECT_EQ(s->getQuad().tr.vertices, (Vec3{23.f, 11.f, 0.f}));
    EXPECT_FLOAT_EQ(s->getQuad().bl.texCoords.u, 2.f / 64.f);
    // Texture rows count from the top, so the quad's bottom edge takes the larger v: 4 + 10 = 14
    // of 32 rows.
    EXPECT_FLOAT_EQ(s->getQuad().bl.texCoords.v, 14.f / 32.f);

    // Stored a quarter turn: the frame's width runs down the texture.
    Sprite* turned = Sprite::createWithSpriteFrameName("turned.png");
    ASSERT_NE(turned, nullptr);
    const auto& q = turned->getQuad();
    // The rect says 10x20, but turned it covers 20 columns and 10 rows of the texture: u runs from
    // 30 to 50 and v from 0 to 10. Swapping width and height wrongly would give 40 and 20 at the
    // far corner.
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, 30.f / 64.f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 0.f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, 50.f / 64.f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, 10.f / 32.f);
}

TEST_F(FrameCacheTest, Format2SheetIsReadToo) {
    writeImage("old.png", Color4B::WHITE);
    // Format 2 names its keys differently (frame, offset, rotated, sourceSize) and has no aliases
    // entry here, so the text is written out instead of using frame3.
    write("old.plist", sheet("<key>old.png</key><dict><key>frame</key><string>{{8,8},{16,8}}</string>"
                             "<key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
                             "<key>sourceSize</key><string>{16,8}</string></dict>",
                             2, "old.png"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("old.plist"));
    SpriteFrame* f = cache.getSpriteFrameByName("old.png");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->getRect(), (Rect{8.f, 8.f, 16.f, 8.f}));
}

// "-nan", "+inf" and 1e99 parse as floats; a frame of them drew quads of no number.
TEST_F(FrameCacheTest, ANumberNoFrameCanHaveReadsAsAnEmptyRect) {
    writeImage("odd.png", Color4B::WHITE);
    // The bad number stands in a different place each time: x, width, then y. 1e99 is beyond the
    // range of a float.
    const char* const rects[] = {"{{-nan,0},{8,8}}", "{{0,0},{+inf,8}}", "{{0,1e99},{8,8}}"};
    std::string frames;
    for (int i = 0; i < 3; ++i)
        frames += frame3("odd" + std::to_string(i) + ".png", rects[i], "{0,0}", "{8,8}", false);
    write("odd.plist", sheet(frames, 3, "odd.png"));
    // One unusable rect doesn't refuse the sheet; the frames are still registered under their
    // names.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("odd.plist"));
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(rects[i]);
        SpriteFrame* f = cache.getSpriteFrameByName("odd" + std::to_string(i) + ".png");
        ASSERT_NE(f, nullptr);
        // The whole rect becomes zero, including the parts that were readable, such as the 8x8
        // size in the first case.
        EXPECT_EQ(f->getRect(), Rect::ZERO);
    }
}

TEST_F(FrameCacheTest, FirstRegistrationOfANameWins) {
    writeImage("a.png", Color4B::WHITE);
    writeImage("b.png", Color4B::BLACK);
    write("a.plist", sheet(frame3("shared.png", "{{0,0},{8,8}}", "{0,0}", "{8,8}", false), 3, "a.png"));
    // The second sheet repeats shared.png with another rect and texture, so the checks below can
    // tell which sheet the frame came from, and adds a name of its own.
    write("b.plist", sheet(frame3("shared.png", "{{8,8},{4,4}}", "{0,0}", "{4,4}", false) +
                               frame3("only_b.png", "{{0,0},{4,4}}", "{0,0}", "{4,4}", false),
                           3, "b.png"));
    ASSERT_TRUE(cache.addSpriteFramesWithFile("a.plist"));
    // A name already taken doesn't make the load fail, and the sheet's other frames still get in.
    ASSERT_TRUE(cache.addSpriteFramesWithFile("b.plist"));
    SpriteFrame* shared = cache.getSpriteFrameByName("shared.png");
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared->getRect(), (Rect{0.f, 0.f, 8.f, 8.f}));
    EXPECT_EQ(shared->getTexture()->getPath(), "a.png");
    EXPECT_NE(cache.getSpriteFrameByName("only_b.png"), nullptr);
}

TEST_F(FrameCacheTest, UnknownNameGivesNullAndIsListedAsMissing) {
    EXPECT_EQ(cache.getSpriteFrameByName("nope.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("nope.png"), nullptr);
    // The name was asked for twice, once directly and once through Sprite, yet is listed once.
    EXPECT_EQ(capture.missingAssets(), std::vector<std::string>{"nope.png"});
    // Nothing is written to the writable folder outside the app's placeholder mode.
    EXPECT_FALSE(std::ifstream(harness.writablePath() + "missing_assets.txt").good());
}

TEST_F(FrameCacheTest, PlaceholderModeRegistersALabelledFrameAndLogsTheNameOnce) {
    // The switch is shared by the process. It is turned off again before the first ASSERT, because
    // a failed ASSERT leaves the test at once and would keep placeholders on for later tests.
    MissingAssets::instance().setPlaceholdersEnabled(true);
    SpriteFrame* first = cache.getSpriteFrameByName("ghost.png");
    SpriteFrame* again = cache.getSpriteFrameByName("ghost.png");
    Sprite* sprite = Sprite::createWithSpriteFrameName("other.png");
    MissingAssets::instance().setPlaceholdersEnabled(false);
    ASSERT_NE(first, nullptr);
    // The second lookup finds the placeholder registered by the first, so no new frame is made.
    EXPECT_EQ(first, again);
    ASSERT_NE(sprite, nullptr);
    EXPECT_GT(sprite->getContentSize().width, 0.f);
    std::ifstream log(harness.writablePath() + "missing_assets.txt");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // Three lookups give two lines, in the order the names were first missed.
    EXPECT_EQ(text, "ghost.png\nother.png\n");
}

TEST_F(FrameCacheTest, SheetsThatCannotBeUsedAreRefused) {
    writeImage("ok.png", Color4B::WHITE);
    write("format1.plist", sheet(frame3("f1.png", "{{0,0},{8,8}}", "{0,0}", "{8,8}", false), 1, "ok.png"));
    write("no_texture.plist",
          sheet(frame3("f2.png", "{{0,0},{8,8}}", "{0,0}", "{8,8}", false), 3, "absent.png"));
    write("garbage.plist", "this is not a property list");
    // Four ways to fail: a format that isn't supported, a texture that doesn't exist, text that is
    // no property list, and no file at all.
    for (const char* plist : {"format1.plist", "no_texture.plist", "garbage.plist", "absent.plist"}) {
        EXPECT_FALSE(cache.addSpriteFramesWithFile(plist)) << plist;
        EXPECT_FALSE(cache.isSpriteFramesWithFileLoaded(plist)) << plist;
    }
    // A refused sheet must leave nothing behind: no_texture.plist has a readable frame, which must
    // not stay registered without its texture. The count also relies on the cache being empty when
    // the test starts.
    EXPECT_EQ(cache.size(), 0u);
}
