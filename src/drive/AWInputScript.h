#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "eng/base/Math.h"

class AWBoard;

// A script of timed inputs, one a line:
//   <seconds> drag <x1> <y1> <x2> <y2>           cell to cell on the current board
//   <seconds> tap <x> <y>                        design points
//   <seconds> swipe <x1> <y1> <x2> <y2> <time>   a touch moved in a straight line
//                                                over <time> seconds, design points
//   <seconds> back
// '#' starts a comment to the end of its line; blank lines are skipped, and so
// is a UTF-8 byte-order mark at the start of the text. Times are on the
// game's clock and count from the stage map's first frame (shown, its fade
// finished) or, for a run that goes straight into a stage, from the moment
// the stage's current board starts play. A swipe holds the touch until it
// ends, so the next input may not start before that.
class AWInputScript {
public:
    struct stInput {
        enum class Kind { Drag, Tap, Back, Swipe };
        double seconds = 0.0;
        Kind kind = Kind::Tap;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        eng::Vec2 point;
        // A swipe: from `point` to `end` over `duration` seconds.
        eng::Vec2 end;
        double duration = 0.0;
    };
    // Where the script's clock starts.
    enum class Start { Map, Play };

    explicit AWInputScript(Start start = Start::Play) : m_StartAt(start) {}

    // False with error "line N: why: <at most 80 bytes of the line, control
    // characters escaped>" on the first line that is not an input. Times and durations are
    // 0 to 86400 seconds, points lie on the screen (0 to 640 across, 0 to
    // 1600 up); nan and inf are no numbers.
    bool Parse(std::string_view text);
    // Parse of a file's text; false with error "<path>: why" when it is a
    // folder or cannot be read.
    bool Load(const std::string& path);
    const std::string& Error() const { return m_Error; }
    const std::vector<stInput>& Inputs() const { return m_Inputs; }

    // Called before each frame with the game's clock: queues the inputs that are due.
    void BeforeFrame(double now);
    bool Done() const { return m_Next >= m_Inputs.size() && !m_Swipe; }

private:
    bool Started() const;
    void Send(const stInput& input, const AWBoard* board);
    // Moves the swipe in progress to where it is at script time t, ending it when due.
    void StepSwipe(double t);

    std::vector<stInput> m_Inputs;
    std::string m_Error;
    size_t m_Next = 0;
    Start m_StartAt = Start::Play;
    double m_Start = 0.0;
    bool m_Playing = false;
    const stInput* m_Swipe = nullptr;
};
