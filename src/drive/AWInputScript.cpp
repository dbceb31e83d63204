/*
 * Reads a text of timed inputs into a list and plays it back as touches and key presses on the
 * engine's input queue. Parse cuts the text into lines and words, checks them and keeps the inputs
 * in time order, or refuses the whole script. BeforeFrame waits until Started holds, sets the
 * clock's zero and sends what is due. A swipe spans frames through m_Swipe, which points into
 * m_Inputs, so that list must stay unchanged during play.
 */
#include "drive/AWInputScript.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "board/AWBoard.h"
#include "board/AWBoardManager.h"
#include "board/AWCell.h"
#include "eng/base/Log.h"
#include "eng/core/Engine.h"
#include "ui/AWUISystem.h"

namespace {

constexpr int kDragSteps = 4;

// The words are views into the line and last only as long as its text. A carriage return counts as
// a blank, so the last word of a CRLF line still reads as a number.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
            ++i;
        const size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
            ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}

template <class T>
bool Number(std::string_view text, T& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    // The whole word must be used up: "3x" stops at the x and is refused, as is an empty word or a
    // value outside the type's range.
    return ec == std::errc{} && ptr == end;
}

bool CellIndex(std::string_view text, int& out) {
    return Number(text, out) && out >= 0 && out < AWBoard::kSide;
}

// Every profile shows the design width of 640 points across; no screen is
// taller than two and a half times its width.
constexpr float kScreenWidth = 640.f;
constexpr float kScreenHeight = 1600.f;
// A script's times, durations included, stay within a day of game time.
constexpr double kMaxSeconds = 86400.0;
// What an error shows of its line.
constexpr size_t kShownChars = 80;

bool Seconds(std::string_view text, double& out) {
    // from_chars reads "nan" and "inf" as numbers, so they are turned away here.
    return Number(text, out) && std::isfinite(out) && out >= 0.0 && out <= kMaxSeconds;
}

bool Coordinate(std::string_view text, float limit, float& out) {
    return Number(text, out) && std::isfinite(out) && out >= 0.f && out <= limit;
}

bool Point(std::string_view x, std::string_view y, eng::Vec2& out) {
    return Coordinate(x, kScreenWidth, out.x) && Coordinate(y, kScreenHeight, out.y);
}

// At most kShownChars of a line, printable: a line can be megabytes of anything.
std::string Shown(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return eng::printable(line, kShownChars);
}

// The part of a line before its comment.
std::string_view Uncommented(std::string_view line) { return line.substr(0, line.find('#')); }

// Why the words of a line are no input; empty when they are one, read into input.
std::string ReadInput(const std::vector<std::string_view>& w, AWInputScript::stInput& input) {
    using Kind = AWInputScript::stInput::Kind;
    if (w.size() < 2 || !Seconds(w[0], input.seconds))
        return "a line starts with its time, 0 to 86400 seconds";
    if (w[1] == "drag") {
        input.kind = Kind::Drag;
        if (w.size() == 6 && CellIndex(w[2], input.x1) && CellIndex(w[3], input.y1) &&
            CellIndex(w[4], input.x2) && CellIndex(w[5], input.y2))
            return {};
        return "a drag takes two cells, columns and rows 0 to 8";
    }
    const std::string onScreen = "points lie on the screen, 0 to 640 across and 0 to 1600 up";
    if (w[1] == "tap") {
        input.kind = Kind::Tap;
        if (w.size() != 4) return "a tap takes a point";
        return Point(w[2], w[3], input.point) ? std::string() : onScreen;
    }
    if (w[1] == "swipe") {
        input.kind = Kind::Swipe;
        if (w.size() != 7) return "a swipe takes two points and a duration";
        if (!Point(w[2], w[3], input.point) || !Point(w[4], w[5], input.end)) return onScreen;
        // Each time may be in range and their sum not: 86399 with a duration of 2 would end at
        // 86401.
        if (!Seconds(w[6], input.duration) || input.seconds + input.duration > kMaxSeconds)
            return "a swipe's duration ends within 86400 seconds";
        return {};
    }
    if (w[1] == "back") {
        input.kind = Kind::Back;
        return w.size() == 2 ? std::string() : "back takes nothing more";
    }
    return "not an input";
}

}  // namespace

bool AWInputScript::Load(const std::string& path) {
    std::error_code ec;
    // A folder opens for reading and reads as nothing, which would play nothing and pass.
    if (std::filesystem::is_directory(path, ec)) {
        m_Error = path + ": is a folder, not a script";
        return false;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    std::string text;
    char buffer[8192];
    // The last block is usually short: read then fails, yet gcount still tells how much arrived.
    // Of 10000 bytes the first pass takes 8192 and the second the other 1808.
    while (in && (in.read(buffer, sizeof buffer) || in.gcount() > 0))
        text.append(buffer, static_cast<size_t>(in.gcount()));
    if (!in.is_open() || in.bad()) {
        m_Error = path + ": cannot be read" + (errno ? std::string(" (") + std::strerror(errno) + ")" : "");
        return false;
    }
    return Parse(text);
}

bool AWInputScript::Parse(std::string_view text) {
    // Playback state is reset with the list, as m_Swipe would otherwise point at an input that is
    // gone.
    m_Inputs.clear();
    m_Error.clear();
    m_Next = 0;
    m_Playing = false;
    m_Swipe = nullptr;
    // Editors on some systems start a UTF-8 file with a byte-order mark.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Counted before blank lines are skipped, so the number matches the one an editor shows.
        ++number;
        const std::vector<std::string_view> w = Words(Uncommented(line));
        if (w.empty()) continue;
        stInput input;
        std::string why = ReadInput(w, input);
        // Inputs run in time order; a line earlier than the one before would be skipped silently,
        // and one inside a swipe would cut its touch.
        if (why.empty() && !m_Inputs.empty()) {
            // A swipe at 2 for 0.5 seconds holds the touch until 2.5: an input at 2.4 is refused,
            // one at 2.5 is taken. After the other kinds an equal time is allowed, and the two go
            // out in file order.
            const stInput& last = m_Inputs.back();
            const double free =
                last.kind == stInput::Kind::Swipe ? last.seconds + last.duration : last.seconds;
            if (input.seconds < free) why = "earlier than the input before it ends";
        }
        if (!why.empty()) {
            m_Error = "line " + std::to_string(number) + ": " + why + ": " + Shown(line);
            // Leaves no half script to play: with the list empty, Done holds at once.
            m_Inputs.clear();
            return false;
        }
        m_Inputs.push_back(input);
    }
    return true;
}

bool AWInputScript::Started() const {
    if (m_StartAt == Start::Map) {
        const AWUISystem* screens = AWUISystem::GetPtr();
        return screens && screens->GetCurState() == UIState::MainMenu && !screens->IsFading();
    }
    const AWBoardManager* boards = AWBoardManager::Instance();
    const AWBoard* board = boards ? boards->m_CurBoard : nullptr;
    return board && board->m_MatchState == MatchState::Playing;
}

void AWInputScript::BeforeFrame(double now) {
    // Started is asked only until it first holds; the clock then runs on even if the map or the
    // board is left.
    if (!m_Playing) {
        if (!Started()) return;
        m_Playing = true;
        m_Start = now;
    }
    // The small addition absorbs rounding in the clock: an input at 1.0 is still due when the
    // difference comes out as 0.9999999999, not a frame later.
    const double t = now - m_Start + 1e-9;
    // Goes first, so that a swipe ending now frees the touch for inputs due in this same frame.
    if (m_Swipe) StepSwipe(t);
    const AWBoardManager* boards = AWBoardManager::Instance();
    const AWBoard* board = boards ? boards->m_CurBoard : nullptr;
    // A long frame can owe several inputs, which go out together in order until a swipe holds the
    // touch.
    while (!m_Swipe && m_Next < m_Inputs.size() && m_Inputs[m_Next].seconds <= t)
        Send(m_Inputs[m_Next++], board);
}

void AWInputScript::StepSwipe(double t) {
    const stInput& swipe = *m_Swipe;
    eng::InputQueue& queue = eng::Engine::instance().getInputQueue();
    // The place follows from the time, not from a count of frames: for a swipe at 2 lasting 0.5, t
    // = 2.1 gives 0.2, so x from 100 to 200 stands at 120.
    const double along = swipe.duration > 0.0 ? (t - swipe.seconds) / swipe.duration : 1.0;
    if (along < 1.0) {
        queue.pushTouch(eng::InputEvent::Kind::TouchMoved, 0,
                        swipe.point.lerp(swipe.end, static_cast<float>(std::max(along, 0.0))));
        return;
    }
    queue.pushTouch(eng::InputEvent::Kind::TouchMoved, 0, swipe.end);
    queue.pushTouch(eng::InputEvent::Kind::TouchEnded, 0, swipe.end);
    m_Swipe = nullptr;
}

void AWInputScript::Send(const stInput& input, const AWBoard* board) {
    eng::InputQueue& queue = eng::Engine::instance().getInputQueue();
    switch (input.kind) {
        case stInput::Kind::Back:
            queue.pushKey(eng::KeyCode::BACK, true);
            queue.pushKey(eng::KeyCode::BACK, false);
            return;
        case stInput::Kind::Tap:
            queue.pushTouch(eng::InputEvent::Kind::TouchBegan, 0, input.point);
            queue.pushTouch(eng::InputEvent::Kind::TouchEnded, 0, input.point);
            return;
        case stInput::Kind::Swipe:
            queue.pushTouch(eng::InputEvent::Kind::TouchBegan, 0, input.point);
            // Points at the element of m_Inputs, so Send must be given that element and not a
            // copy.
            m_Swipe = &input;
            // A swipe of no time ends in the frame it begins.
            if (input.duration <= 0.0) StepSwipe(input.seconds);
            return;
        case stInput::Kind::Drag: {
            const AWCell* from = board ? board->GetBoard(input.x1, input.y1) : nullptr;
            const AWCell* to = board ? board->GetBoard(input.x2, input.y2) : nullptr;
            // Without a board or one of the cells the drag is dropped; BeforeFrame has already
            // moved past it, so it is not tried again.
            if (!from || !to) return;
            const eng::Vec2 a = board->convertToWorldSpace({from->GetPos().x, from->GetPos().y});
            const eng::Vec2 b = board->convertToWorldSpace({to->GetPos().x, to->GetPos().y});
            // The whole drag is queued in one frame. From x 100 to 180 the moves go to 120, 140,
            // 160 and 180, the last on the target cell itself.
            queue.pushTouch(eng::InputEvent::Kind::TouchBegan, 0, a);
            for (int i = 1; i <= kDragSteps; ++i)
                queue.pushTouch(eng::InputEvent::Kind::TouchMoved, 0,
                                a.lerp(b, static_cast<float>(i) / static_cast<float>(kDragSteps)));
            queue.pushTouch(eng::InputEvent::Kind::TouchEnded, 0, b);
            return;
        }
    }
}
