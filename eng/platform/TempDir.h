#pragma once
#include <string>
#include <string_view>

namespace eng {

// A fresh folder under the system's temporary folder, removed with all it
// holds when this object goes. path() ends in '/' and is empty when the
// folder could not be made.
class TempDir {
public:
    explicit TempDir(std::string_view prefix = "vellora");
    ~TempDir();
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return m_path; }
    bool ok() const { return !m_path.empty(); }
    // path() + name.
    std::string operator/(std::string_view name) const { return m_path + std::string(name); }

private:
    void remove();
    std::string m_path;
};

}  // namespace eng
