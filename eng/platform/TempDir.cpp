/*
 * Makes a uniquely named folder and deletes it when the owning object is destroyed or assigned
 * over; an empty m_path means nothing is owned, which is also the state a move leaves behind.
 */
#include "eng/platform/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <utility>

namespace eng {

TempDir::TempDir(std::string_view prefix) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
    // mkdtemp replaces the six X's inside pattern itself, so the string must be writable.
    if (mkdtemp(pattern.data())) m_path = pattern + "/";
}

TempDir::~TempDir() { remove(); }

TempDir::TempDir(TempDir&& other) noexcept : m_path(std::exchange(other.m_path, {})) {}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    if (this != &other) {
        remove();
        m_path = std::exchange(other.m_path, {});
    }
    return *this;
}

// Errors go into ec and are dropped, since this runs from the destructor and a noexcept
// assignment.
void TempDir::remove() {
    if (m_path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
    m_path.clear();
}

}  // namespace eng
