#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "eng/base/Math.h"

class AWBoard;

// A script of timed inputs for a stage in play, one a line:
//   <seconds> drag <x1> <y1> <x2> <y2>   cell to cell on the current board
//   <seconds> tap <x> <y>                design points
//   <seconds> back
// Blank lines and lines starting with '#' are skipped. Times count from the
// moment the stage's current board starts play.
class AWInputScript {
public:
    struct stInput {
        enum class Kind { Drag, Tap, Back };
        double seconds = 0.0;
        Kind kind = Kind::Tap;
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        eng::Vec2 point;
    };

    // False with error "line N: ..." on the first line that is not an input.
    bool Parse(std::string_view text);
    bool Load(const std::string& path);
    const std::string& Error() const { return m_Error; }
    const std::vector<stInput>& Inputs() const { return m_Inputs; }

    // Called before each frame with the virtual time: queues the inputs due on the board in play.
    void BeforeFrame(double now);
    bool Done() const { return m_Next >= m_Inputs.size(); }

    // The flag's value, kept until main reads it.
    static std::string& RequestedFile();

private:
    void Send(const stInput& input, const AWBoard* board) const;

    std::vector<stInput> m_Inputs;
    std::string m_Error;
    size_t m_Next = 0;
    double m_Start = 0.0;
    bool m_Playing = false;
};
