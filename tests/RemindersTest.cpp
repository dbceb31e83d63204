/*
 * Checks the daily reminders by driving AWPlugin_Noti against a simulated activity and reading
 * back which reminders are pending and which bridge calls arrived. The pending list shows the
 * effect and the call counts show the route taken, which matters because a cancel can go by thirty
 * single calls or by one clear. Methods taken off the activity show that the rest of an operation
 * still runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eng/platform/Bridge.h"
#include "eng/platform/Device.h"
#include "fixtures/startup/StartedGame.h"
#include "platform/AWPlugin_Noti.h"
#include "sdk/activity/Activity.h"

namespace {

// Kept in 64 bits because the thirtieth reminder lies 30 * 86,400,000 = 2,592,000,000 ms ahead,
// more than a 32-bit int holds.
constexpr int64_t kDayMillis = 86'400'000;

// The game started, with the activity's simulator taking the bridge's calls.
class RemindersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.Launch());
        ASSERT_TRUE(game.harness.runUntil([&] { return game.Manager()->m_bStartDone; }, 10));
        sdk::activity::resetForTests();
        sdk::activity::install();
        // Cleared last, so that calls made while the game started do not enter the counts.
        eng::FakeActivity::instance().clearCalls();
    }
    void TearDown() override { sdk::activity::resetForTests(); }

    static std::vector<int> PendingIds() {
        std::vector<int> ids;
        for (const sdk::activity::Reminder& r : sdk::activity::pendingReminders())
            ids.push_back(r.id);
        return ids;
    }
    static int Calls(const std::string& method) {
        int n = 0;
        for (const eng::BridgeCall& call : eng::FakeActivity::instance().calls())
            n += call.methodName == method ? 1 : 0;
        return n;
    }
    static std::vector<int> AllIds() {
        std::vector<int> ids;
        for (int i = 0; i < AWPlugin_Noti::kReminderCount; ++i)
            ids.push_back(i);
        return ids;
    }

    StartedGame game;
};

TEST_F(RemindersTest, ThirtyRemindersWaitADayApartUntilCancelledOrCleared) {
    AWPlugin_Noti* noti = AWPlugin_Noti::Instance();
    const int64_t now = eng::Device::instance().currentTimeMillis();
    noti->RegisterNoti();
    const std::vector<sdk::activity::Reminder> pending = sdk::activity::pendingReminders();
    ASSERT_EQ(pending.size(), 30u);
    for (const sdk::activity::Reminder& r : pending) {
        // Id 0 is due one day from now and id 29 thirty days from now. The exact comparison needs
        // the device clock to give the same reading here and inside RegisterNoti.
        EXPECT_EQ(r.fireAtMillis, now + (r.id + 1) * kDayMillis) << r.id;
        EXPECT_FALSE(r.title.empty());
        EXPECT_FALSE(r.message.empty());
    }
    // Registering again schedules the same identifiers anew; the activity keeps one each.
    noti->RegisterNoti();
    EXPECT_EQ(PendingIds(), AllIds());

    noti->cancel(7);
    std::vector<int> without7 = AllIds();
    without7.erase(without7.begin() + 7);
    EXPECT_EQ(PendingIds(), without7);
    noti->Allcancel_interior();
    EXPECT_TRUE(PendingIds().empty()) << "the clear empties the list";

    noti->RegisterNoti();
    noti->AllCancel_ex();
    EXPECT_TRUE(PendingIds().empty()) << "thirty cancels empty it too";
    // The one clear came from Allcancel_interior; AllCancel_ex cancels id by id without it.
    EXPECT_EQ(Calls("ClearNotifications"), 1);
}

TEST_F(RemindersTest, AMethodTheActivityLacksIsSkippedAndTheRestGoesOn) {
    struct Case {
        const char* missing;
        bool registerFirst;
        void (AWPlugin_Noti::*op)();
        size_t pendingAfter;
        int setCalls, cancelCalls, clearCalls;
    };
    // AllCancel makes thirty single cancels and one clear, so either alone still empties the list.
    // Allcancel_interior relies on the clear alone, so without it all thirty stay pending.
    const Case cases[] = {
        {"SetNotification", false, &AWPlugin_Noti::RegisterNoti, 0, 0, 0, 0},
        {"CancelPendingNotification", true, &AWPlugin_Noti::AllCancel, 0, 30, 0, 1},
        {"ClearNotifications", true, &AWPlugin_Noti::AllCancel, 0, 30, 30, 0},
        {"ClearNotifications", true, &AWPlugin_Noti::Allcancel_interior, 30, 30, 0, 0},
    };
    eng::FakeActivity& activity = eng::FakeActivity::instance();
    AWPlugin_Noti* noti = AWPlugin_Noti::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // Empties what the previous case left pending; the calls this makes are then dropped from
        // the counts.
        noti->AllCancel();
        activity.clearCalls();
        // The method is removed and put back by name and JNI signature together; (I)V takes one
        // int and returns nothing.
        const std::string signature =
            std::string(c.missing) == "SetNotification" ? AWPlugin_Noti::kSetNotificationSig : "(I)V";
        if (c.registerFirst) noti->RegisterNoti();
        activity.removeMethod(eng::Bridge::kActivityClass, c.missing, signature);
        (noti->*c.op)();
        activity.addMethod(eng::Bridge::kActivityClass, c.missing, signature);
        EXPECT_EQ(sdk::activity::pendingReminders().size(), c.pendingAfter);
        EXPECT_EQ(Calls("SetNotification"), c.setCalls);
        EXPECT_EQ(Calls("CancelPendingNotification"), c.cancelCalls);
        EXPECT_EQ(Calls("ClearNotifications"), c.clearCalls);
    }
}

}  // namespace
