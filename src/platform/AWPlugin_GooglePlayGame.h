#pragma once
#include <string>

// The front to Google Play Games services. Start-up only creates and destroys
// it; sign-in, achievements, leaderboards and the cloud snapshot come with
// the platform services.
class AWPlugin_GooglePlayGame {
public:
    static AWPlugin_GooglePlayGame* Instance();
    static void release();

    // The settings popup's cloud buttons. They do nothing until the cloud
    // snapshot arrives with the Play Games front.
    void SaveData() {}
    void LoadData() {}

    std::string m_strPlayerId;
    std::string m_strPlayerName;
    bool m_bSignedIn = false;
    int m_nPendingAction = 0;
    bool m_bEnabled = true;
    bool m_bCompareForLoad = false;
    std::string m_strCloudData;

private:
    AWPlugin_GooglePlayGame() = default;
    static AWPlugin_GooglePlayGame* m_pInstance;
};
