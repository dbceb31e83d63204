#pragma once
#include <cstdint>
#include <optional>
#include <string>

// `vellora --stage N`: once the game has started and reached the stage map,
// goes straight into stage N (no stage-map tap, no fade) through the board
// manager's stage build; the frame budget then counts the stage's frames.
class AWStageLaunch {
public:
    // Frames to wait for the stage map before giving up.
    static constexpr int64_t kMaxWaitFrames = 1200;

    explicit AWStageLaunch(int stage) : m_Stage(stage) {}

    // Asked before every frame; false ends the run (budget spent, or the stage was refused).
    bool BeforeFrame(const std::optional<int64_t>& frames);
    bool Started() const { return m_Started; }
    // Set when the stage could not be played; names the stage and why.
    const std::string& Error() const { return m_Error; }

    // The stage set of a stage number.
    static int StageMode(int stage);

private:
    void Start();

    int m_Stage;
    bool m_Started = false;
    int64_t m_Waited = 0;
    int64_t m_Frames = 0;
    std::string m_Error;
};
