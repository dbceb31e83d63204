/*
 * Plays an online game service on the desktop: sign-in, achievements, scores, screens of its own
 * and snapshots kept as files. Slow calls are logged at once and handed to Answer, which runs the
 * rest on the worker after a delay. Unlocks and scores are settled in the call itself and saved by
 * SaveKept. A snapshot is opened, read and committed under an id in the open set, which the commit
 * uses up. The calling thread and the worker share one State, and the helpers lock its mutex
 * themselves, so they must not be called with it held.
 */
#include "sdk/playgames/PlayGames.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

#include "eng/base/Log.h"
#include "sdk/playgames/PlayGamesFiles.h"
#include "sdk/sim/SimFiles.h"
#include "sdk/sim/SimLog.h"
#include "sdk/sim/SimSettings.h"
#include "sdk/sim/SimWorker.h"

namespace sdk::playgames {

// Held by a shared pointer so that booked answers can keep a weak one: once the GameServices is
// gone, its sign-in callback is no longer called.
struct GameServices::Impl {
    AuthCallback auth;
};

namespace {

// Every answer takes this long with the slow-answers fault.
constexpr double kSlowSeconds = 10.0;
constexpr const char* kKeptFile = "playgames.json";
constexpr const char* kCloudFolder = "cloud/";

// The mutex covers the settings, the sign-in state, the kept results, the open ids and the
// generation, which the calling thread and the worker both use; record() writes the logs without
// it.
struct State {
    std::mutex mutex;
    CallLog log;
    sim::LogFile file{"playgames.log"};
    sim::Settings settings = sim::Settings::Parse("", sim::SimKeys(), "defaults");
    bool authorized = false;
    Kept kept;
    std::set<uint64_t> open;
    uint64_t nextOpenId = 1;
    std::thread::id mainThread;
    std::weak_ptr<GameServices::Impl> services;
    // Bumped by a reset, so that work booked before it changes nothing.
    uint64_t generation = 0;
    sim::Worker worker;  // last: joined before the rest goes
};

State& state() {
    static State s;
    return s;
}

void record(const std::string& line) {
    State& s = state();
    s.log.add(line);
    s.file.WriteStamped(line);
}

sim::Settings Settings() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().settings;
}

bool Authorized() {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().authorized;
}

void SetAuthorized(bool on) {
    std::lock_guard<std::mutex> lock(state().mutex);
    state().authorized = on;
}

// The slow-answers fault wins over the latency: with it on, an answer takes 10 seconds whatever
// playgames.latency says.
double Delay() {
    const sim::Settings settings = Settings();
    return settings.Flag("playgames.slow") ? kSlowSeconds : settings.Number("playgames.latency");
}

// Main thread: `work` runs on the SDK's thread after the answer delay, unless a reset came between.
void Answer(std::function<void()> work, double delay = Delay()) {
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // Taken when the work is booked and compared when it is due: work booked in generation 0
        // is dropped if a reset has made it 1.
        generation = state().generation;
    }
    state().worker.After(delay, [generation, work = std::move(work)] {
        {
            std::lock_guard<std::mutex> lock(state().mutex);
            if (generation != state().generation) return;
        }
        work();
    });
}

// A snapshot name becomes a file name: nothing that could leave the folder.
bool IsPlainName(const std::string& name) {
    // "slot_1" passes; "../a" fails on its dots and slash, and so does an empty name or one of
    // more than 64 characters.
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
    return true;
}

std::string CloudPath(const std::string& name, const char* extension) {
    return sim::simDir() + kCloudFolder + name + extension;
}

// The loop clock to the millisecond, as the logs show it.
double Now() { return std::round(sim::LoopNow() * 1000.0) / 1000.0; }

void SaveKept() {
    std::string text;
    {
        // Only the text is made under the mutex; the file is written once it is free, so a slow
        // disk does not block the other thread.
        std::lock_guard<std::mutex> lock(state().mutex);
        text = KeptText(state().kept);
    }
    if (!sim::WriteWhole(sim::simDir() + kKeptFile, text))
        eng::logError("vellora: cannot write the simulator file %s%s", sim::simDir().c_str(), kKeptFile);
}

void LoadKept() {
    const std::string path = sim::simDir() + kKeptFile;
    std::string text;
    // Any outcome but Ok leaves the results in memory as they are, without a message.
    if (sim::ReadWhole(path, text) != sim::ReadOutcome::Ok) return;
    Kept kept;
    std::string why;
    // Parsed into a local first, so a file that fails to parse does not touch the state.
    if (!ParseKept(text, kept, why)) {
        eng::logError("vellora: %s is not a JSON object (%s); the simulator starts without it", path.c_str(),
                      why.c_str());
        return;
    }
    std::lock_guard<std::mutex> lock(state().mutex);
    state().kept = std::move(kept);
}

std::string StoredDescription(const std::string& name) {
    const std::string path = CloudPath(name, ".meta");
    std::string text;
    if (sim::ReadWhole(path, text) != sim::ReadOutcome::Ok) return "";
    std::string description;
    std::string why;
    if (!ParseMetaDescription(text, description, why))
        eng::logError("vellora: %s is not a JSON object (%s); the snapshot opens without its description",
                      path.c_str(), why.c_str());
    return description;
}

// On the SDK's thread, on the way back from a screen of its own.
void SignInSilently(const std::weak_ptr<GameServices::Impl>& services) {
    // Without a sign-in the return from a screen stays silent: no line and no callback.
    if (!Authorized()) return;
    record("signin silent ok");
    if (std::shared_ptr<GameServices::Impl> impl = services.lock())
        if (impl->auth) impl->auth(AuthOperation::SignIn, Status::Valid);
}

// The text in `what` is kept as a bare pointer until the screen closes, so it has to be a string
// literal or live as long as one.
void ShowScreen(const char* what, UiCallback callback, const std::weak_ptr<GameServices::Impl>& services) {
    record(std::string(what) + " ui");
    if (!Authorized()) {
        // The refusal goes through Answer as well, so the callback runs later on the worker and
        // not inside this call.
        Answer([what, callback] {
            record(std::string(what) + " ui refused: not signed in");
            if (callback) callback(Status::ErrorNotAuthorized);
        });
        return;
    }
    uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // The trip does not go through Answer, so it needs a generation check of its own.
        generation = state().generation;
    }
    sim::TripToBackground(state().worker, Settings().Number("playgames.trip"),
                          [what, callback, services, generation] {
                              {
                                  std::lock_guard<std::mutex> lock(state().mutex);
                                  if (generation != state().generation) return;
                              }
                              record(std::string(what) + " ui closed");
                              if (callback) callback(Status::Valid);
                              // Comes after the screen's own callback, so the game hears of the
                              // closing first and of the sign-in second.
                              SignInSilently(services);
                          });
}

bool TakeOpen(uint64_t openId) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Test and removal are one step under the mutex, so of two commits with the same id only one
    // gets through.
    return state().open.erase(openId) != 0;
}

bool IsOpen(uint64_t openId) {
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().open.count(openId) != 0;
}

CommitResponse Commit(const SnapshotMetadata& metadata, const SnapshotMetadataChange& change,
                      const std::string& bytes) {
    CommitResponse response;
    const std::string& name = metadata.name;
    // TakeOpen uses up the id before the later checks, so a commit refused or failed further down
    // needs a new open before it can be tried again. Metadata marked as not valid is turned away
    // before that and uses up nothing.
    if (!metadata.valid || !TakeOpen(metadata.openId)) {
        record("commit " + name + " refused: not open");
        return response;
    }
    if (!Authorized()) {
        record("commit " + name + " refused: not signed in");
        response.status = Status::ErrorNotAuthorized;
        return response;
    }
    if (Settings().Flag("playgames.commit_fails")) {
        record("commit " + name + " failed");
        return response;
    }
    std::error_code error;
    std::filesystem::create_directories(sim::simDir() + kCloudFolder, error);
    if (!sim::WriteWhole(CloudPath(name, ".bin"), bytes)) {
        record("commit " + name + " failed: cannot write");
        return response;
    }
    const std::string meta = MetaText(change.description, Now(), bytes.size());
    // The data is in; a description that did not follow loses nothing.
    if (!sim::WriteWhole(CloudPath(name, ".meta"), meta))
        record("commit " + name + ": description not written");
    record("committed " + name + " " + std::to_string(bytes.size()) + " bytes");
    response.status = Status::Valid;
    response.metadata = metadata;
    // The open id is spent, so the metadata handed back serves neither a read nor another commit.
    response.metadata.valid = false;
    response.metadata.description = change.description;
    return response;
}

}  // namespace

// Builder ---------------------------------------------------------------------

GameServices::Builder& GameServices::Builder::SetOnAuthActionFinished(AuthCallback callback) {
    m_auth = std::move(callback);
    return *this;
}

GameServices::Builder& GameServices::Builder::SetDefaultOnLog(LogLevel level) {
    m_level = level;
    return *this;
}

GameServices::Builder& GameServices::Builder::EnableSnapshots() {
    m_snapshots = true;
    return *this;
}

std::unique_ptr<GameServices> GameServices::Builder::Create(const PlatformConfiguration&) {
    auto impl = std::make_shared<Impl>();
    impl->auth = std::move(m_auth);
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // The thread that creates the services counts as the main one, and ReadSnapshotBlocking
        // refuses to run on it.
        state().mainThread = std::this_thread::get_id();
        // Kept as a weak pointer for resumeForTests(), so the state does not hold the services
        // alive; a later Create replaces it.
        state().services = impl;
    }
    record(std::string("create log=") + std::to_string(static_cast<int>(m_level)) +
           " snapshots=" + (m_snapshots ? "1" : "0"));
    return std::unique_ptr<GameServices>(new GameServices(std::move(impl)));
}

GameServices::~GameServices() = default;

// Sign-in ---------------------------------------------------------------------

void GameServices::StartAuthorizationUI() {
    record("signin ui");
    std::weak_ptr<Impl> weak = m_impl;
    Answer([weak] {
        const bool fails = Settings().Flag("playgames.signin_fails");
        // Set before the callback, so that IsAuthorized() already gives the new answer inside it.
        // A failed attempt also ends an earlier sign-in.
        SetAuthorized(!fails);
        record(fails ? "signin failed" : "signin ok");
        if (std::shared_ptr<Impl> impl = weak.lock())
            if (impl->auth)
                impl->auth(AuthOperation::SignIn, fails ? Status::ErrorNotAuthorized : Status::Valid);
    });
}

bool GameServices::IsAuthorized() const { return Authorized(); }

void GameServices::SignOut() {
    record("signout");
    // Takes effect at once, while the callback follows after the delay. Answers booked earlier
    // find the player signed out if they come due from here on.
    SetAuthorized(false);
    std::weak_ptr<Impl> weak = m_impl;
    Answer([weak] {
        record("signed out");
        if (std::shared_ptr<Impl> impl = weak.lock())
            if (impl->auth) impl->auth(AuthOperation::SignOut, Status::ErrorNotAuthorized);
    });
}

void GameServices::FetchSelf(PlayerCallback callback) {
    record("fetch self");
    // The sign-in is tested when the answer is due, so a sign-out made during the delay leads to a
    // refusal.
    Answer([callback] {
        PlayerResponse response;
        // A stand-in that names nobody; the log leaves it out all the same.
        if (Authorized())
            response = {Status::Valid, {"desktop", "Desktop Player"}};
        else
            response.status = Status::ErrorNotAuthorized;
        record(response.status == Status::Valid ? "fetch self ok" : "fetch self refused: not signed in");
        if (callback) callback(response);
    });
}

// Achievements and leaderboards ---------------------------------------------------

void GameServices::UnlockAchievement(const std::string& id) {
    if (!Authorized()) {
        record("unlock " + id + " refused: not signed in");
        return;
    }
    bool added = false;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        // try_emplace leaves an existing entry alone, so the time of the first unlock stays and a
        // repeat neither changes nor saves anything.
        added = state().kept.unlocked.try_emplace(id, Now()).second;
    }
    record("unlock " + id + (added ? "" : " (already unlocked)"));
    if (added) SaveKept();
}

void GameServices::SubmitScore(const std::string& leaderboardId, uint64_t score) {
    const std::string line = "submit " + leaderboardId + " " + std::to_string(score);
    if (!Authorized()) {
        record(line + " refused: not signed in");
        return;
    }
    bool better = false;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        auto [it, added] = state().kept.best.try_emplace(leaderboardId, score, Now());
        // A first score counts as better even when it is 0. After that only a higher one does:
        // with a best of 500, another 500 is logged as not above it, and 501 replaces it along
        // with its time.
        better = added || score > it->second.first;
        if (better) it->second = {score, Now()};
    }
    record(line + (better ? "" : " (not above the best)"));
    if (better) SaveKept();
}

void GameServices::ShowAllAchievementsUI(UiCallback callback) {
    ShowScreen("achievements", std::move(callback), m_impl);
}

void GameServices::ShowAllLeaderboardsUI(UiCallback callback) {
    ShowScreen("leaderboards", std::move(callback), m_impl);
}

// Snapshots -------------------------------------------------------------------------

void GameServices::OpenSnapshot(DataSource, const std::string& name, ConflictPolicy, OpenCallback callback) {
    record("open " + name);
    Answer([name, callback] {
        OpenResponse response;
        // Tested before anything else, because the name becomes part of a file path further down.
        if (!IsPlainName(name)) {
            record("open refused: a snapshot name of letters, digits, '_' and '-' only");
        } else if (!Authorized()) {
            record("open " + name + " refused: not signed in");
            response.status = Status::ErrorNotAuthorized;
        } else if (Settings().Flag("playgames.open_fails")) {
            record("open " + name + " failed");
            response.status = Status::ErrorTimeout;
        } else {
            response.status = Status::Valid;
            SnapshotMetadata& m = response.metadata;
            m.valid = true;
            m.name = name;
            m.description = StoredDescription(name);
            std::lock_guard<std::mutex> lock(state().mutex);
            // Each open gets a number of its own, so one name opened twice has two handles, each
            // committed separately.
            m.openId = state().nextOpenId++;
            state().open.insert(m.openId);
        }
        if (response.status == Status::Valid) record("open " + name + " ok");
        if (callback) callback(response);
    });
}

ReadResponse GameServices::ReadSnapshotBlocking(const SnapshotMetadata& metadata) {
    ReadResponse response;
    const std::string& name = metadata.name;
    bool onMain = false;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        onMain = std::this_thread::get_id() == state().mainThread;
    }
    // It would hold the frame until the network answered.
    if (onMain) {
        record("read " + name + " refused: called on the main thread");
        return response;
    }
    // IsOpen leaves the id in place, so a snapshot can be read more than once and still be
    // committed.
    if (!metadata.valid || !IsOpen(metadata.openId)) {
        record("read " + name + " refused: not open");
        return response;
    }
    const sim::Settings settings = Settings();
    if (settings.Flag("playgames.read_fails")) {
        record("read " + name + " failed");
        response.status = Status::ErrorTimeout;
        return response;
    }
    std::string bytes;
    const sim::ReadOutcome read = sim::ReadWhole(CloudPath(name, ".bin"), bytes);
    // Only Failed is an error here. Any other outcome goes on as valid with whatever was read,
    // which can be nothing.
    if (read == sim::ReadOutcome::Failed) {
        record("read " + name + " failed: cannot read the file");
        return response;
    }
    const bool corrupt = settings.Flag("playgames.corrupt_blob") && !bytes.empty();
    // The fault keeps the first half, rounded down: 101 bytes become 50. Empty data has nothing to
    // cut and is not logged as corrupted.
    if (corrupt) bytes.resize(bytes.size() / 2);
    record("read " + name + " " + std::to_string(bytes.size()) + " bytes" + (corrupt ? " (corrupted)" : ""));
    response.status = Status::Valid;
    response.data.assign(bytes.begin(), bytes.end());
    return response;
}

void GameServices::CommitSnapshot(const SnapshotMetadata& metadata, const SnapshotMetadataChange& change,
                                  std::vector<uint8_t> data, CommitCallback callback) {
    record("commit " + metadata.name + " " + std::to_string(data.size()) + " bytes");
    std::string bytes(data.begin(), data.end());
    // What the commit needs is captured by value, as the caller's references may be gone when the
    // answer runs.
    Answer([metadata, change, bytes = std::move(bytes), callback] {
        const CommitResponse response = Commit(metadata, change, bytes);
        if (callback) callback(response);
    });
}

// Plug-in and tests ---------------------------------------------------------------------

void init() {
    State& s = state();
    const sim::Settings settings = sim::Settings::Load();
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.settings = settings;
    }
    s.file.Open();
    record("init");
    s.file.Write(sim::Stamp() + " settings latency=" + settings.Text("playgames.latency") +
                 " trip=" + settings.Text("playgames.trip") +
                 " signin_fails=" + settings.Text("playgames.signin_fails") +
                 " open_fails=" + settings.Text("playgames.open_fails") +
                 " read_fails=" + settings.Text("playgames.read_fails") + " commit_fails=" +
                 settings.Text("playgames.commit_fails") + " slow=" + settings.Text("playgames.slow") +
                 " corrupt_blob=" + settings.Text("playgames.corrupt_blob"));
    // Brings back the unlocks and best scores of an earlier run, so that a repeated unlock or a
    // lower score is still recognised as one.
    LoadKept();
}

CallLog& log() { return state().log; }

// Acts out a return to the app without a screen having been shown: the silent sign-in of the
// services created last, on the worker and without a delay.
void resumeForTests() {
    std::weak_ptr<GameServices::Impl> services;
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        services = state().services;
    }
    Answer([services] { SignInSilently(services); }, 0.0);
}

void resetForTests() {
    State& s = state();
    s.file.Close();
    s.log.clear();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.settings = sim::Settings::Parse("", sim::SimKeys(), "defaults");
    s.authorized = false;
    // Only the memory is emptied: the files on disk stay, and init() loads the kept results from
    // there again.
    s.kept = {};
    // nextOpenId is left to run on, so a handle from before the reset cannot match a later open.
    s.open.clear();
    s.services.reset();
    ++s.generation;
}

}  // namespace sdk::playgames
