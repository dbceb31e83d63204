/*
 * Follows a skeleton from its text form to its drawn quads: parsing and refusals, key sampling,
 * tracks and queues, completion callbacks and final bounds. The tests share one small rig, held as
 * two strings, and a fixture that puts the rig's page image into the texture cache under the name
 * the parser will ask for. One test writes the same rig to disk and loads it from there instead.
 * The playback tests hang a skeleton in an empty scene, advance the harness clock and compare
 * poses and completions with times worked out from the keys.
 */
#include <fstream>

#include "WidgetTestSupport.h"
#include "eng/testkit/RenderCapture.h"
#include "eng/widgets/SkeletonAnimation.h"
#include "eng/widgets/SkeletonData.h"

using namespace eng;

namespace {

// An arm at (10, 0) holding a 10 x 40 stick by its bottom, a 20 x 20 knob on
// the stick's top.
const char* const kAtlas =
    "# two frames\n"
    "vellora-atlas 1\n"
    "page page.png\n"
    "frame stick 0 0 10 40\n"
    "frame knob 10 0 20 20\n";

// The expected values in the tests are worked out from these numbers. "swing" lasts 0.7 s though
// its last key is at 0.5, so the end pose holds for 0.2 s before it completes. "pulse" gives no
// duration and takes the time of its last key. The arm's setup x of 10 differs from the 100 where
// "slide" ends and the 50 of "hold", so a pose shows which of them set it.
const char* const kSkeleton = R"({
  "format": "vellora-skeleton", "version": 1,
  "parts": [
    {"name": "arm", "x": 10},
    {"name": "stick", "parent": "arm", "frame": "stick", "pivot": [0.5, 0]},
    {"name": "knob", "parent": "stick", "frame": "knob", "y": 40}
  ],
  "animations": {
    "swing": {"duration": 0.7, "keys": {"arm": [
      {"time": 0, "rotation": -90, "curve": "easeIn"}, {"time": 0.5, "rotation": 0}]}},
    "pulse": {"keys": {"knob": [
      {"time": 0, "scale": 1}, {"time": 0.25, "scale": 2, "curve": "stepped"}, {"time": 0.5, "scaleX": 1, "scaleY": 3}]}},
    "slide": {"duration": 1, "keys": {"arm": [{"time": 0, "x": 0}, {"time": 1, "x": 100}]}},
    "hold": {"keys": {"arm": [{"time": 0, "x": 50}]}}
  }
})";

struct Skeleton : ::testing::Test {
    testkit::Harness harness;
    Scene* scene = nullptr;
    // Entries read "track:animation", as "0:swing", when they come from the listener in add().
    std::vector<std::string> completions;

    void SetUp() override {
        scene = harness.runEmptyScene();
        addPage();
    }
    // The atlas page, in memory under the key the atlas asks for.
    static void addPage(const std::string& key = "wtest_skeleton/page.png") {
        // 32 x 40 just holds both frames: the knob ends at x 30 and the stick is 40 high. A
        // smaller page would make the parser refuse the atlas.
        Image page;
        page.initFilled(32, 40, Color4B::WHITE);
        TextureCache::instance().addImage(page, key);
    }
    // The third argument of parse is the folder put before the atlas's page name, which gives the
    // key used by addPage. A refusal is reported with EXPECT because a fatal ASSERT cannot stand
    // in a function that returns a value; the caller then gets null.
    std::shared_ptr<SkeletonData> data() {
        std::string error;
        auto d = SkeletonData::parse(kSkeleton, kAtlas, "wtest_skeleton", error);
        EXPECT_TRUE(d) << error;
        return d;
    }
    // Parses the rig anew for each skeleton. A test that sets its own complete listener replaces
    // the one installed here.
    SkeletonAnimation* add() {
        SkeletonAnimation* s = SkeletonAnimation::createWithData(data());
        s->setCompleteListener([this](int track, const std::string& name) {
            completions.push_back(std::to_string(track) + ":" + name);
        });
        scene->addChild(s);
        return s;
    }
    // The pointer to member lets one helper read any float of a pose, such as &SkeletonPose::x. An
    // unknown part fails the test but still returns, with the value of an untouched pose.
    static float pose(SkeletonAnimation* s, const char* part, float SkeletonPose::*field) {
        SkeletonPose p;
        EXPECT_TRUE(s->getPartPose(part, p)) << part;
        return p.*field;
    }
};

}  // namespace

// The page has to come from disk here, since the one added in SetUp is gone once the capture
// exists.
TEST_F(Skeleton, LoadsFromFilesAndDrawsItsPartsFromTheirPivots) {
    testkit::RenderCapture capture(harness);  // it empties the texture cache
    const std::string dir = harness.writablePath();
    Image page;
    page.initFilled(32, 40, Color4B::WHITE);
    ASSERT_TRUE(page.saveToPng(dir + "page.png"));
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the skeleton is loaded.
    std::ofstream(dir + "rig.json") << kSkeleton;
    std::ofstream(dir + "rig.atlas") << kAtlas;

    SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile(dir + "rig.json", dir + "rig.atlas");
    ASSERT_NE(s, nullptr);
    s->setPosition({100.f, 100.f});
    scene->addChild(s);
    harness.runFrames(1);
    const auto& draws = capture.lastFrameDraws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].name, "stick");
    // The arm stands at 100 + 10 = 110. The stick hangs on it by its bottom centre, so its 10
    // points of width run from 105 to 115 and it rises from y 100.
    EXPECT_EQ(draws[0].bounds, (Rect{105.f, 100.f, 10.f, 40.f}));
    EXPECT_EQ(draws[1].name, "knob");
    // The knob's centre is 40 above the arm, at (110, 140), so its corner lies 10 to the left and
    // 10 below, at (100, 130).
    EXPECT_EQ(draws[1].bounds, (Rect{100.f, 130.f, 20.f, 20.f}));

    // Mirrored, as on the right half of the board.
    s->setScale(-1.f, 1.f);
    // Scaling x by -1 about the node's position puts the arm at 100 - 10 = 90, so the knob covers
    // 80 to 100. The bounds keep a positive width.
    harness.runFrames(1);
    EXPECT_EQ(capture.lastFrameDraws()[1].bounds, (Rect{80.f, 130.f, 20.f, 20.f}));
}

TEST_F(Skeleton, ReportsTheEndOfAnAnimationAfterItsLength) {
    SkeletonAnimation* s = add();
    ASSERT_TRUE(s->setAnimation(0, "swing", false));
    EXPECT_FLOAT_EQ(pose(s, "arm", &SkeletonPose::rotation), -90.f) << "set shows the first key at once";
    // At 0.65 s the last key, at 0.5, has passed but the duration of 0.7 has not: completion
    // follows the duration, not the keys.
    harness.advance(0.65);
    EXPECT_TRUE(completions.empty());
    harness.advance(0.1);
    EXPECT_EQ(completions, (std::vector<std::string>{"0:swing"}));
    harness.advance(1.0);
    EXPECT_EQ(completions.size(), 1u) << "once only";
    EXPECT_EQ(s->getCurrentAnimationName(0), "swing") << "the last pose holds";
    EXPECT_FLOAT_EQ(pose(s, "arm", &SkeletonPose::rotation), 0.f);

    completions.clear();
    s->setAnimation(0, "swing", true);
    harness.advance(2.2);  // ends at 0.7, 1.4 and 2.1
    EXPECT_EQ(completions.size(), 3u);
}

// The delay counts from the end of the current animation, so "slide" starts at 0.7 + 0.2 = 0.9 s.
// The checks at 0.85 and 0.95 s lie on either side of that.
TEST_F(Skeleton, QueuedAnimationsFollowTheCurrentOne) {
    SkeletonAnimation* s = add();
    s->setAnimation(0, "swing", false);
    s->addAnimation(0, "slide", false, 0.2f);
    harness.advance(0.85);
    EXPECT_EQ(s->getCurrentAnimationName(0), "swing");
    harness.advance(0.1);
    EXPECT_EQ(s->getCurrentAnimationName(0), "slide");
    // "slide" is 0.05 s old, so x is about 5.
    EXPECT_LT(pose(s, "arm", &SkeletonPose::x), 10.f);
    harness.advance(1.0);
    EXPECT_EQ(completions, (std::vector<std::string>{"0:swing", "0:slide"}));

    // On an empty track a queued animation waits for its delay.
    s->addAnimation(2, "hold", false, 0.3f);
    // The name is reported at once, while the pose waits: after 0.25 s x is still the 100 that
    // "slide" ended on, after 0.35 s it is the 50 of "hold".
    EXPECT_EQ(s->getCurrentAnimationName(2), "hold");
    harness.advance(0.25);
    EXPECT_FLOAT_EQ(pose(s, "arm", &SkeletonPose::x), 100.f) << "track 0 still rules";
    harness.advance(0.1);
    EXPECT_FLOAT_EQ(pose(s, "arm", &SkeletonPose::x), 50.f);
}

// Tracks are applied channel by channel: track 3 keys only the rotation, so the arm's x is left to
// track 1, which beats track 0.
TEST_F(Skeleton, HigherTracksOverrideWhatTheyKeyAndClearingRestoresTheSetup) {
    SkeletonAnimation* s = add();
    s->setAnimation(0, "slide", true);
    s->setAnimation(1, "hold", true);
    s->setAnimation(3, "swing", true);
    harness.advance(0.6);  // swing is past its last key, slide a little past half way
    EXPECT_FLOAT_EQ(pose(s, "arm", &SkeletonPose::x), 50.f);
    EXPECT_FLOAT_EQ(pose(s, "arm", &SkeletonPose::rotation), 0.f);
    // Without "hold" the x of "slide" shows again, about 60 after 0.6 s. The range leaves room for
    // the frame steps.
    s->clearTrack(1);
    EXPECT_GT(pose(s, "arm", &SkeletonPose::x), 50.f);
    EXPECT_LT(pose(s, "arm", &SkeletonPose::x), 65.f);
    // With no track left the arm returns to its setup x of 10 instead of keeping its last pose.
    s->clearTracks();
    EXPECT_FLOAT_EQ(pose(s, "arm", &SkeletonPose::x), 10.f);
    EXPECT_EQ(s->getCurrentAnimationName(0), "");

    EXPECT_FALSE(s->setAnimation(0, "no such", false));
    EXPECT_FALSE(s->setAnimation(-1, "swing", false));
    // kMaxTracks is the first index out of range. A refused call leaves the track empty, as the
    // name check below shows.
    EXPECT_FALSE(s->setAnimation(SkeletonAnimation::kMaxTracks, "swing", false));
    EXPECT_EQ(s->getCurrentAnimationName(0), "");
}

TEST_F(Skeleton, KeysInterpolateAlongTheirCurves) {
    auto d = data();
    ASSERT_TRUE(d);
    // Finds the keys of one channel of one part and returns them as a copy. The animation must
    // exist, since its timelines are read without a check. A missing timeline is recorded as a
    // failure, and an empty one is returned because a lambda with a result cannot use ASSERT.
    auto line = [&](const char* anim, const char* part, SkeletonData::Channel channel) {
        const SkeletonData::Animation* a = d->findAnimation(anim);
        for (const auto& l : a->timelines)
            if (l.part == d->findPart(part) && l.channel == channel) return l;
        ADD_FAILURE() << "no timeline";
        return SkeletonData::Timeline{};
    };
    struct Case {
        const char* anim;
        const char* part;
        SkeletonData::Channel channel;
        float time, value;
    };
    // Worked by hand: easing in squares the time share, so at 0.25 of 0.5 s the arm has gone 0.5 x
    // 0.5 = 0.25 of its 90 degrees, to -67.5. The knob at 0.1 of 0.25 s is 0.4 of the way from 1
    // to 2, so 1.4.
    const Case cases[] = {
        {"swing", "arm", SkeletonData::kRotation, 0.f, -90.f},
        {"swing", "arm", SkeletonData::kRotation, 0.25f,
         -67.5f},                                              // easing in: a quarter of the way at half time
        {"swing", "arm", SkeletonData::kRotation, 0.6f, 0.f},  // past the last key
        {"pulse", "knob", SkeletonData::kScaleX, 0.1f, 1.4f},
        {"pulse", "knob", SkeletonData::kScaleX, 0.4f, 2.f},  // stepped holds
        {"pulse", "knob", SkeletonData::kScaleY, 0.5f, 3.f},  // "scaleY" beside "scale"
        {"pulse", "knob", SkeletonData::kScaleX, 0.5f, 1.f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(SkeletonData::sample(line(c.anim, c.part, c.channel), c.time), c.value, 1e-4f)
            << c.anim << " " << c.part << " at " << c.time;
    EXPECT_FLOAT_EQ(d->findAnimation("pulse")->duration, 0.5f) << "without a duration: the last key";
}

// The listener changes the track that is just completing, then removes the node whose callback is
// running. "swing" ends at 0.7 s and "pulse" 0.5 s later, so 1.5 s covers both. The test does not
// touch the skeleton after its removal.
TEST_F(Skeleton, ListenersMayChainOrRemoveTheSkeleton) {
    SkeletonAnimation* s = add();
    s->setCompleteListener([&](int, const std::string& name) {
        completions.push_back(name);
        if (name == "swing")
            s->setAnimation(0, "pulse", false);
        else
            s->removeFromParent();
    });
    s->setAnimation(0, "swing", false);
    harness.advance(1.5);
    EXPECT_EQ(completions, (std::vector<std::string>{"swing", "pulse"}));
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(Skeleton, BadFilesAreRefusedWithAReason) {
    // Supplies a valid header and page, so that the given line is what the parser objects to.
    auto atlasWith = [](const std::string& line) { return "vellora-atlas 1\npage page.png\n" + line + "\n"; };
    const std::string okAtlas = atlasWith("frame stick 0 0 10 40");
    // Pastes the parts in as raw text, which also allows broken JSON such as a run of open
    // brackets.
    auto skeletonWith = [](const std::string& parts, const std::string& animations = "{}") {
        return R"({"format": "vellora-skeleton", "version": 1, "parts": )" + parts + R"(, "animations": )" +
               animations + "}";
    };
    const std::string okParts = R"([{"name": "a", "frame": "stick"}])";
    struct Case {
        const char* name;
        std::string skeleton, atlas, reason;
    };
    // The reason is a piece of the expected message, so the wording around it may change. Some
    // rows depend on exact sizes: a stick at x 30 would end at 40 on a page 32 wide, and the
    // cut-off JSON text is 11 bytes long, so its error lies at its end.
    const Case cases[] = {
        {"no atlas header", skeletonWith(okParts), "page page.png\n", "vellora-atlas"},
        {"newer atlas", skeletonWith(okParts), "vellora-atlas 2\n", "version 2"},
        {"unknown atlas line", skeletonWith(okParts), atlasWith("sprite x 0 0 1 1"), "unknown statement"},
        {"frame off its page", skeletonWith(okParts), atlasWith("frame stick 30 0 10 40"), "does not lie"},
        {"frame before a page", skeletonWith(okParts), "vellora-atlas 1\nframe stick 0 0 1 1\n",
         "before any page"},
        {"page image missing", skeletonWith(okParts), "vellora-atlas 1\npage nothing.png\n", "nothing.png"},
        {"frame twice", skeletonWith(okParts), atlasWith("frame stick 0 0 1 1\nframe stick 0 0 1 1"),
         "twice"},
        {"not JSON", "{\"format\": ", okAtlas, "at byte 11"},
        {"nested too deep", skeletonWith(std::string(200000, '[')), okAtlas, "nested deeper than"},
        {"other format", R"({"format": "other", "version": 1, "parts": []})", okAtlas, "vellora-skeleton"},
        {"unknown frame", skeletonWith(R"([{"name": "a", "frame": "none"}])"), okAtlas, "no frame 'none'"},
        {"parent listed later", skeletonWith(R"([{"name": "a", "parent": "b"}, {"name": "b"}])"), okAtlas,
         "before it"},
        {"part twice", skeletonWith(R"([{"name": "a"}, {"name": "a"}])"), okAtlas, "twice"},
        {"unnamed part", skeletonWith(R"([{"x": 1}])"), okAtlas, "needs a name"},
        {"text for a number", skeletonWith(R"([{"name": "a", "x": "1"}])"), okAtlas, "must be a number"},
        {"a number no float holds", skeletonWith(R"([{"name": "a", "rotation": 1e300}])"), okAtlas,
         "'rotation' must be a number from -1000000 to 1000000"},
        {"a key beyond the bounds",
         skeletonWith(okParts, R"({"go": {"keys": {"a": [{"time": 0, "x": -2e6}]}}})"), okAtlas,
         "'x' must be a number from"},
        {"a pivot beyond the bounds", skeletonWith(R"([{"name": "a", "pivot": [0.5, 1e7]}])"), okAtlas,
         "'pivot' must be [x, y]"},
        {"keys of no part", skeletonWith(okParts, R"({"go": {"keys": {"b": []}}})"), okAtlas, "no part 'b'"},
        {"keys out of order",
         skeletonWith(okParts, R"({"go": {"keys": {"a": [{"time": 1}, {"time": 0.5}]}}})"), okAtlas,
         "increasing"},
        {"unknown curve",
         skeletonWith(okParts, R"({"go": {"keys": {"a": [{"time": 0, "x": 1, "curve": "bouncy"}]}}})"),
         okAtlas, "bouncy"},
    };
    for (const Case& c : cases) {
        // A fresh string for each row keeps an earlier message from satisfying a later check.
        std::string error;
        EXPECT_EQ(SkeletonData::parse(c.skeleton, c.atlas, "wtest_skeleton", error), nullptr) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
    std::string error;
    // The plain parts and atlas do parse, so the refusals above come from what each row changes.
    EXPECT_TRUE(SkeletonData::parse(skeletonWith(okParts), okAtlas, "wtest_skeleton", error)) << error;
    EXPECT_EQ(SkeletonAnimation::createWithJsonFile("no/such.json", "no/such.atlas"), nullptr);
}
