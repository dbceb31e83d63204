/*
 * Tells the game its language, region and time, and passes on its requests to open an address,
 * share text or send mail. m_windowed selects the behaviour: a windowed run reads the system clock
 * and acts on requests, while any other run counts its own time and just records requests and
 * tells the handler. m_clockOffset shifts both clocks, and a language override outranks the LANG
 * variable.
 */
#include "eng/platform/Device.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "eng/base/Log.h"

// POSIX leaves this declaration to the program; it is passed on so that the opener inherits the
// game's environment.
extern char** environ;

namespace eng {

namespace {

// Plain ASCII tests, independent of the C locale and well defined for negative char values, unlike
// isalpha.
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Rounds down, also below zero: -0.0005 seconds gives -1, where a bare cast would give 0.
int64_t toMillis(double seconds) { return static_cast<int64_t>(std::floor(seconds * 1000.0)); }

// The address is xdg-open's own argument: no shell ever reads it. The game
// does not wait for the opener; finished ones are reaped at the next call.
void launchXdgOpen(const std::string& url) {
    static std::vector<pid_t> running;
    // With WNOHANG, waitpid returns 0 while the child still runs. Its pid (now reaped) or -1 for
    // an error both drop it from the list.
    std::erase_if(running, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) != 0; });
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    // Output and errors of the opener are discarded, so they don't mix with the game's own.
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    pid_t pid = 0;
    // Searches PATH and returns an error number directly instead of setting errno. The cast just
    // satisfies the C signature.
    const int failed = posix_spawnp(&pid, "xdg-open", &quiet, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (failed != 0) {
        logError("could not start xdg-open for %s", url.c_str());
        return;
    }
    running.push_back(pid);
}

}  // namespace

Device& Device::instance() {
    static Device device;
    return device;
}

// Assigns into the same object, so references obtained from instance() stay valid.
void Device::resetForTests() { *this = Device(); }

std::string Device::normalizeLanguageCode(std::string_view code) {
    if (code.size() < 2 || !isLetter(code[0]) || !isLetter(code[1])) return "";
    // "ko", "ko_KR.UTF-8", "ko-KR" and "ko@euro" name a language; "kor" or "C" do not.
    if (code.size() > 2 && isLetter(code[2])) return "";
    if (code.size() > 2 && code[2] != '_' && code[2] != '-' && code[2] != '.' && code[2] != '@') return "";
    return std::string{lower(code[0]), lower(code[1])};
}

std::string Device::normalizeRegionCode(std::string_view code) {
    // A region is the two letters after the language's separator: "pt_BR.UTF-8", "zh-tw".
    if (normalizeLanguageCode(code).empty() || code.size() < 5 || (code[2] != '_' && code[2] != '-'))
        return "";
    // Exactly two letters count: "zh_Hant" gives "" because a third letter follows, and "es-419"
    // because digits do.
    if (!isLetter(code[3]) || !isLetter(code[4]) || (code.size() > 5 && isLetter(code[5]))) return "";
    return std::string{lower(code[3]), lower(code[4])};
}

std::string Device::getRegionCode() const {
    // The override names the region too: --lang zh on a zh_TW machine names none.
    if (!m_languageOverride.empty()) return m_regionOverride;
    const char* lang = std::getenv("LANG");
    return lang ? normalizeRegionCode(lang) : "";
}

std::string Device::getLanguageCode() const {
    if (!m_languageOverride.empty()) return m_languageOverride;
    const char* lang = std::getenv("LANG");
    std::string code = lang ? normalizeLanguageCode(lang) : "";
    // An unset LANG and values such as "C.UTF-8" or "POSIX" end up here as English.
    return code.empty() ? "en" : code;
}

bool Device::setLanguageOverride(const std::string& code) {
    if (code.empty()) {
        m_languageOverride.clear();
        m_regionOverride.clear();
        return true;
    }
    std::string normalized = normalizeLanguageCode(code);
    // Checked before anything is stored, so a refused code leaves the previous override in force.
    if (normalized.empty()) return false;
    m_languageOverride = std::move(normalized);
    // Reads the original code, since normalizing cut the region off. It is replaced even when
    // empty: "zh" after "zh_TW" clears "tw".
    m_regionOverride = normalizeRegionCode(code);
    return true;
}

int64_t Device::currentTimeMillis() const {
    if (m_windowed) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return std::chrono::duration_cast<std::chrono::milliseconds>(now).count() + toMillis(m_clockOffset);
    }
    // The seconds are summed before rounding, so small steps add up: two of 0.0006 make 1 ms,
    // where rounding each would give 0.
    return m_virtualEpochMillis + toMillis(m_virtualElapsed + m_clockOffset);
}

void Device::advanceVirtualTime(double seconds) {
    // The clock never runs backwards, and a NaN frame time is no time.
    if (seconds > 0.0 && std::isfinite(seconds)) m_virtualElapsed += seconds;
}

// Unlike advanceVirtualTime it accepts negative seconds, so it can set either clock back.
void Device::advanceWallClock(double seconds) {
    if (std::isfinite(seconds)) m_clockOffset += seconds;
}

void Device::openUrl(const std::string& url) {
    m_requests.push_back({Request::Kind::OpenUrl, url, ""});
    handOff(m_requests.back());
}

void Device::shareText(const std::string& text) {
    m_requests.push_back({Request::Kind::ShareText, text, ""});
    handOff(m_requests.back());
}

void Device::sendEmail(const std::string& address, const std::string& subject) {
    m_requests.push_back({Request::Kind::SendEmail, address, subject});
    handOff(m_requests.back());
}

void Device::handOff(const Request& request) const {
    // The handler is told in both modes, before any platform action; without a window nothing more
    // happens.
    if (m_requestHandler) m_requestHandler(request);
    if (!m_windowed) return;
    switch (request.kind) {
        case Request::Kind::OpenUrl:
            launchXdgOpen(request.text);
            break;
        case Request::Kind::ShareText:
            std::fprintf(stderr, "share: %s\n", request.text.c_str());
            break;
        case Request::Kind::SendEmail:
            std::fprintf(stderr, "e-mail to %s: %s\n", request.text.c_str(), request.subject.c_str());
            break;
    }
}

}  // namespace eng
