#pragma once
#include <string>

#include "eng/core/Node.h"

// The local reminder notifications: thirty reminders through static calls
// into the app's activity, each with the game's title and one of three texts.
class AWPlugin_Noti : public eng::Node {
public:
    static constexpr int kReminderCount = 30;
    static constexpr const char* kPackageName = "com.vellora.app";
    static constexpr const char* kSetNotificationSig =
        "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;"
        "Ljava/lang/String;IFIIII)V";

    static AWPlugin_Noti* create_mgr();
    static AWPlugin_Noti* Instance() { return m_pInstance; }
    // Deletes the front outright and forgets it.
    static void release();

    ~AWPlugin_Noti() override;
    bool init() override;

    // With the player's reminder switch on: cancel everything, register anew.
    void Init();
    void RegisterNoti();
    void AllCancel();
    void AllCancel_ex();
    void Allcancel_interior();
    void cancel(int identifier);
    void show(const std::string& text, int a, int b);
    static void SendNotification(int identifier, float delay, const std::string& title,
                                 const std::string& message);
    // Nothing schedules it; kept for the daily-step registration it describes.
    void Update_Register(float dt);

    const char* typeName() const override { return "AWPlugin_Noti"; }

    bool m_bRegister = false;
    int m_nFrame = 0;
    int m_nSent = 0;
    float m_fDelay = 0.f;
    std::string m_strTitle;
    std::string m_strMessage[3];

private:
    AWPlugin_Noti() = default;
    static AWPlugin_Noti* m_pInstance;
};
