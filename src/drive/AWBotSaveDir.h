#pragma once
#include <optional>
#include <string>

#include "eng/platform/TempDir.h"

// The save folder of a bot run: the one given on the command line (made when
// missing, and kept), or else a fresh temporary folder, removed with this
// object. Path() is empty when the folder could not be made.
class AWBotSaveDir {
public:
    explicit AWBotSaveDir(const std::string& given);

    const std::string& Path() const { return m_Temp ? m_Temp->path() : m_Path; }

private:
    std::string m_Path;
    std::optional<eng::TempDir> m_Temp;
};
