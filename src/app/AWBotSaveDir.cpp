/*
 * Makes the save folder of a bot run and removes it afterwards if it was a temporary one.
 */
#include "app/AWBotSaveDir.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

AWBotSaveDir::AWBotSaveDir(const std::string& given) : m_Path(given) {
    std::error_code ec;
    if (!m_Path.empty()) {
        std::filesystem::create_directories(m_Path, ec);
        if (!std::filesystem::is_directory(m_Path, ec)) m_Path.clear();
        return;
    }
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // mkdtemp fills in the X's in place, so pattern holds the real name only after it succeeds.
    std::string pattern = (base / "vellora-bot-XXXXXX").string();
    if (!mkdtemp(pattern.data())) return;
    m_Path = pattern;
    m_Owned = true;
}

AWBotSaveDir::~AWBotSaveDir() {
    std::error_code ec;
    if (m_Owned) std::filesystem::remove_all(m_Path, ec);
}
