#pragma once
#include <string>

// The save folder of a bot run: the one given on the command line (made when
// missing, and kept), or else a fresh temporary folder, removed with this
// object. Path() is empty when the folder could not be made.
class AWBotSaveDir {
public:
    explicit AWBotSaveDir(const std::string& given);
    ~AWBotSaveDir();
    AWBotSaveDir(const AWBotSaveDir&) = delete;
    AWBotSaveDir& operator=(const AWBotSaveDir&) = delete;

    const std::string& Path() const { return m_Path; }

private:
    std::string m_Path;
    bool m_Owned = false;
};
