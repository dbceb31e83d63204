/*
 * Registers and cancels the app's local reminders through static methods of its activity, reached
 * over the bridge. Init is the normal path: with the player's switch on, it clears what is pending
 * and registers a full set under identifiers 0 to 29, each with a text picked at random.
 * Update_Register does similar work spread over frames, driven by its own counters and texts.
 * Cancelling relies on the same identifiers as registering.
 */
#include "platform/AWPlugin_Noti.h"

#include "app/AWGameManager.h"
#include "base/Trace.h"
#include "eng/platform/Bridge.h"
#include "services/AWFontSystem.h"
#include "services/RandomSeed.h"
#include "tables/AWCSVSystem.h"
#include "tables/GameData.h"

namespace {

// The first of three consecutive rows, 31 to 33, one for each message.
constexpr int kMessageRow = 31;
constexpr int kTitleRow = 130;
constexpr float kDailyStep = 86400.f;

// A call whose method the activity lacks is skipped; the operation goes on.
void CallActivity(const char* method, const char* signature, std::vector<eng::BridgeArg> args) {
    const eng::BridgeMethod* found =
        eng::Bridge::findStaticMethod(eng::Bridge::kActivityClass, method, signature);
    if (found) eng::Bridge::callStaticVoid(found, std::move(args));
}

std::string Text(eCSV_DataType table, int row) {
    // The column comes from the font system, so both it and the tables must exist before a
    // reminder is registered.
    return AWCSVSystem::Instance()->getValue(table, row, AWFontSystem::Instance()->m_strColumn);
}

}  // namespace

AWPlugin_Noti* AWPlugin_Noti::m_pInstance = nullptr;

AWPlugin_Noti* AWPlugin_Noti::create_mgr() {
    m_pInstance = eng::initAndAutorelease(new AWPlugin_Noti());
    return m_pInstance;
}

void AWPlugin_Noti::release() {
    delete m_pInstance;
    m_pInstance = nullptr;
}

AWPlugin_Noti::~AWPlugin_Noti() {
    // Tested because create_mgr may already have put a newer front in place, which the end of an
    // older one must not forget.
    if (m_pInstance == this) m_pInstance = nullptr;
}

bool AWPlugin_Noti::init() { return eng::Node::init(); }

void AWPlugin_Noti::Init() {
    VELLORA_TRACE("noti init");
    const AWGameManager* manager = AWGameManager::Instance();
    // Returns before the cancelling, so with the switch off pending reminders are left as they
    // are.
    if (!manager || !manager->m_pGameData || manager->m_pGameData->m_nPushOn != 1) return;
    AllCancel();
    RegisterNoti();
}

void AWPlugin_Noti::RegisterNoti() {
    const std::string messages[3] = {Text(eCSV_DataType::BasicText, kMessageRow),
                                     Text(eCSV_DataType::BasicText, kMessageRow + 1),
                                     Text(eCSV_DataType::BasicText, kMessageRow + 2)};
    const std::string title = Text(eCSV_DataType::SmallText, kTitleRow);
    float delay = 0.f;
    for (int i = 0; i < kReminderCount; ++i) {
        const int r = Random_Int(0, 3);
        delay += 1.f;
        SendNotification(i, delay, title, messages[r]);
    }
}

void AWPlugin_Noti::AllCancel() {
    AllCancel_ex();
    Allcancel_interior();
}

void AWPlugin_Noti::AllCancel_ex() {
    for (int i = 0; i < kReminderCount; ++i)
        cancel(i);
}

void AWPlugin_Noti::Allcancel_interior() { CallActivity("ClearNotifications", "(I)V", {int32_t{0}}); }

void AWPlugin_Noti::cancel(int identifier) {
    CallActivity("CancelPendingNotification", "(I)V", {int32_t{identifier}});
}

void AWPlugin_Noti::show(const std::string& text, int a, int b) {
    CallActivity("showLocalNotification", "(Ljava/lang/String;II)V", {text, int32_t{a}, int32_t{b}});
}

void AWPlugin_Noti::SendNotification(int identifier, float delay, const std::string& title,
                                     const std::string& message) {
    CallActivity(
        "SetNotification", kSetNotificationSig,
        {std::string("default"), std::string(kPackageName), std::string("l_icon"), std::string("s_icon"),
         title, message, int32_t{identifier}, delay, int32_t{1}, int32_t{1}, int32_t{1}, int32_t{0}});
}

void AWPlugin_Noti::Update_Register(float) {
    // The first call cancels and the 30th sets the flag, so sending starts on the 31st at one
    // reminder a call. The 60th call sends identifier 29 and unschedules itself.
    if (m_bRegister) {
        if (m_nSent < kReminderCount) {
            m_fDelay += kDailyStep;
            SendNotification(m_nSent, m_fDelay, m_strTitle, m_strMessage[Random_Int(0, 3)]);
            ++m_nSent;
        }
        if (m_nSent >= kReminderCount) {
            unschedule(&AWPlugin_Noti::Update_Register);
            return;
        }
    }
    if (m_nFrame == 0) AllCancel();
    ++m_nFrame;
    if (m_nFrame > 29) m_bRegister = true;
}
