/*
 * Checks how static methods are looked up and called through Bridge, with FakeActivity as the
 * receiving side. findStaticMethod() turns class, name and signature into a handle or null, and
 * the callStatic functions compare the arguments and return kind with that signature before the
 * call reaches FakeActivity's list. The tests read that list to see what got through. The list and
 * the table of known methods belong to one shared instance, so the fixture resets it around each
 * test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "eng/platform/Bridge.h"
#include "eng/platform/FileUtils.h"
#include "eng/platform/TempDir.h"

namespace {

using eng::Bridge;
using eng::BridgeArg;
using eng::FakeActivity;

constexpr const char* kActivity = Bridge::kActivityClass;

class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override { FakeActivity::instance().resetForTests(); }
    void TearDown() override { FakeActivity::instance().resetForTests(); }
    static const std::vector<eng::BridgeCall>& calls() { return FakeActivity::instance().calls(); }
};

TEST_F(BridgeTest, LookupNeedsClassNameAndSignatureToMatch) {
    struct Case {
        const char* className;
        const char* name;
        const char* signature;
        bool found;
    };
    // The refused rows mostly differ from a known method in a single part: J (long) in place of I
    // (int), a lower-case first letter, another class. No near match is accepted.
    const std::vector<Case> cases = {
        {kActivity, "CancelPendingNotification", "(I)V", true},
        {kActivity, "getExternStorageDir", "()Ljava/lang/String;", true},
        {kActivity, "CancelPendingNotification", "(J)V", false},
        {kActivity, "cancelPendingNotification", "(I)V", false},
        {"org/other/Activity", "CancelPendingNotification", "(I)V", false},
        {kActivity, "NoSuchMethod", "()V", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + c.signature);
        EXPECT_EQ(Bridge::findStaticMethod(c.className, c.name, c.signature) != nullptr, c.found);
    }
}

TEST_F(BridgeTest, CallsAreRecordedWithTheirArguments) {
    // Six strings, then int, float and four ints: twelve arguments, which the call below must
    // supply in this order and with these types.
    const char* sig =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
        "Ljava/lang/String;IFIIII)V";
    const auto* set = Bridge::findStaticMethod(kActivity, "SetNotification", sig);
    ASSERT_NE(set, nullptr);
    Bridge::callStaticVoid(
        set, {"default", "com.vellora", "l_icon", "s_icon", "Vellora", "Come back!", 3, 4.0f, 1, 1, 1, 0});
    Bridge::callStaticVoid(Bridge::findStaticMethod(kActivity, "ClearNotifications", "(I)V"), {0});

    // Fatal, because the checks below index into the list.
    ASSERT_EQ(calls().size(), 2u);
    const auto& first = calls()[0];
    EXPECT_EQ(first.className, kActivity);
    EXPECT_EQ(first.methodName, "SetNotification");
    EXPECT_EQ(first.signature, sig);
    ASSERT_EQ(first.args.size(), 12u);
    EXPECT_EQ(std::get<std::string>(first.args[0]), "default");
    EXPECT_EQ(std::get<int32_t>(first.args[6]), 3);
    EXPECT_EQ(std::get<float>(first.args[7]), 4.0f);
    // describe() joins class, name and signature and puts the arguments in brackets, which gives
    // one string to compare instead of one check for each field.
    EXPECT_EQ(calls()[1].describe(), std::string(kActivity) + ".ClearNotifications(I)V [0]");
}

TEST_F(BridgeTest, CallsThatDoNotFitTheSignatureAreRefused) {
    // Both handles are valid, so the refusals that use them come from the arguments or the return
    // kind and not from the lookup.
    const auto* cancel = Bridge::findStaticMethod(kActivity, "CancelPendingNotification", "(I)V");
    const auto* dir = Bridge::findStaticMethod(kActivity, "getExternStorageDir", "()Ljava/lang/String;");
    Bridge::callStaticVoid(cancel, {});                // too few
    Bridge::callStaticVoid(cancel, {1, 2});            // too many
    Bridge::callStaticVoid(cancel, {int64_t{1}});      // long for int
    Bridge::callStaticVoid(cancel, {"1"});             // string for int
    // A refused call still returns something: 0, false or an empty string, depending on the
    // function. The caller can't tell this from a real answer, so the empty call list at the end
    // is the actual proof.
    EXPECT_EQ(Bridge::callStaticInt(cancel, {1}), 0);  // wrong return kind
    EXPECT_FALSE(Bridge::callStaticBool(dir));         // wrong return kind
    Bridge::callStaticVoid(nullptr, {1});              // lookup failed
    EXPECT_EQ(Bridge::callStaticString(nullptr), "");
    EXPECT_TRUE(calls().empty());
}

TEST_F(BridgeTest, ExternalStorageIsAFolderUnderTheWritableFolder) {
    namespace fs = std::filesystem;
    const eng::TempDir writable("vellora-bridge");
    const fs::path dir = fs::path(writable.path()).parent_path();
    auto& files = eng::FileUtils::instance();
    files.setWritablePath(dir.string());

    const auto* method = Bridge::findStaticMethod(kActivity, "getExternStorageDir", "()Ljava/lang/String;");
    const std::string folder = Bridge::callStaticString(method);
    // The slash is part of the prefix, so a sibling folder whose name merely begins like `dir`
    // does not pass.
    EXPECT_EQ(folder.rfind(dir.string() + "/", 0), 0u) << folder;
    // The closing slash lets a caller append a file name directly.
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(fs::is_directory(folder));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_TRUE(calls()[0].args.empty());

    // The fixture resets FakeActivity alone, so the writable path set above has to be undone here
    // or it would reach later tests.
    files.resetForTests();
}

TEST_F(BridgeTest, ARemovedMethodIsNotFoundAndItsOldHandleMakesNoCall) {
    auto& activity = FakeActivity::instance();
    // Taken while the method still exists. The handle is used after the removal, where it must
    // neither crash nor record a call.
    const auto* before = Bridge::findStaticMethod(kActivity, "Show_Reward_Ads", "()V");
    activity.removeMethod(kActivity, "Show_Reward_Ads", "()V");
    EXPECT_EQ(Bridge::findStaticMethod(kActivity, "Show_Reward_Ads", "()V"), nullptr);
    Bridge::callStaticVoid(before);
    EXPECT_TRUE(calls().empty());

    activity.addMethod("org/test/Helper", "ping", "(ZJ)Z");
    const auto* ping = Bridge::findStaticMethod("org/test/Helper", "ping", "(ZJ)Z");
    ASSERT_NE(ping, nullptr);
    // 1 << 40 is 1099511627776, too big for 32 bits, so finding it whole in the record shows that
    // longs are not cut. The call is accepted and recorded; false is merely the answer of a method
    // that was given no result.
    EXPECT_FALSE(Bridge::callStaticBool(ping, {true, int64_t{1} << 40}));
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].describe(), "org/test/Helper.ping(ZJ)Z [true, 1099511627776]");

    // A reset restores the original table: the removed method is back and the added one is gone.
    activity.resetForTests();
    EXPECT_NE(Bridge::findStaticMethod(kActivity, "Show_Reward_Ads", "()V"), nullptr);
    EXPECT_EQ(Bridge::findStaticMethod("org/test/Helper", "ping", "(ZJ)Z"), nullptr);
}

}  // namespace
