#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// The device as the game sees it: screen density, keep-screen-on, language,
// the time of day, and the requests handed to the activity (web page, share,
// e-mail). Headless runs use a virtual clock that moves only with the engine's
// ticks, so that a run replays; a window uses the wall clock.
class Device {
public:
    struct Request {
        enum class Kind { OpenUrl, ShareText, SendEmail };
        Kind kind;
        std::string text;     // the address, the shared text or the e-mail address
        std::string subject;  // e-mail only
    };

    static constexpr int kDefaultDpi = 320;
    // 2023-11-14 22:13:20 UTC: a fixed start for the virtual clock.
    static constexpr int64_t kDefaultVirtualEpochMillis = 1'700'000'000'000;

    static Device& instance();
    void resetForTests();

    int getDPI() const { return m_dpi; }
    void setDPI(int dpi) { m_dpi = dpi; }

    bool isKeepScreenOn() const { return m_keepScreenOn; }
    void setKeepScreenOn(bool on) { m_keepScreenOn = on; }

    // Two lowercase letters: the --lang code when set, else from $LANG
    // ("ko_KR.UTF-8" gives "ko"), else "en".
    std::string getLanguageCode() const;
    // "" returns to $LANG. Returns false (and changes nothing) for a code that
    // does not start with a two-letter language.
    bool setLanguageOverride(const std::string& code);
    // The two-letter language of a code or locale name; "" when it has none.
    static std::string normalizeLanguageCode(std::string_view code);
    // Two lowercase letters of the region beside the language ("pt_BR" and "zh-tw"
    // give "br" and "tw"), from the --lang code when set, else from $LANG; "" for none.
    std::string getRegionCode() const;
    static std::string normalizeRegionCode(std::string_view code);

    // A window reads the wall clock and hands requests on to the system.
    void setWindowed(bool windowed) { m_windowed = windowed; }
    bool isWindowed() const { return m_windowed; }

    int64_t currentTimeMillis() const;
    void setVirtualEpochMillis(int64_t millis) { m_virtualEpochMillis = millis; }
    // Called by the engine every tick with the unscaled frame time.
    void advanceVirtualTime(double seconds);
    // Moves the clock the game reads, in either mode (tests jump a day ahead).
    void advanceWallClock(double seconds);

    void openUrl(const std::string& url);
    void shareText(const std::string& text);
    void sendEmail(const std::string& address, const std::string& subject);
    const std::vector<Request>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }
    // The activity's side of a request (a simulator), told after it is recorded.
    using RequestHandler = std::function<void(const Request&)>;
    void setRequestHandler(RequestHandler handler) { m_requestHandler = std::move(handler); }

private:
    void handOff(const Request& request) const;

    int m_dpi = kDefaultDpi;
    bool m_keepScreenOn = false;
    bool m_windowed = false;
    std::string m_languageOverride;
    std::string m_regionOverride;
    int64_t m_virtualEpochMillis = kDefaultVirtualEpochMillis;
    double m_virtualElapsed = 0.0;
    double m_clockOffset = 0.0;
    std::vector<Request> m_requests;
    RequestHandler m_requestHandler;
};

}  // namespace eng
