/*
 * Settles a bot run's save folder, judging a given path by whether it is a directory afterwards.
 */
#include "drive/AWBotSaveDir.h"

#include <filesystem>
#include <system_error>

AWBotSaveDir::AWBotSaveDir(const std::string& given) {
    if (given.empty()) {
        m_Temp.emplace("vellora-bot");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(given, ec);
    if (std::filesystem::is_directory(given, ec)) m_Path = given;
}
