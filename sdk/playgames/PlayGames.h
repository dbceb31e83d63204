#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sdk/base/CallLog.h"

// The Play Games services on the desktop: a simulator that behaves like the
// SDK. Answers come late and from the SDK's own thread; the list screens take
// the app to the background and back, and on the way back the SDK signs the
// player in again silently and says so. Unlocked achievements and best scores
// are kept in `<save dir>/sim/playgames.json`, the one snapshot in
// `<save dir>/sim/cloud/`. Settings come from `<save dir>/sim/sim.conf`
// (playgames.*), the log goes to `<save dir>/sim/playgames.log`.
//
// Every call comes from the main thread, except ReadSnapshotBlocking, which
// blocks its caller and is refused there.
namespace sdk::playgames {

enum class Status : int {
    Valid = 1,
    ErrorInternal = -2,
    ErrorNotAuthorized = -3,
    ErrorTimeout = -5,
};

enum class AuthOperation : int { SignIn = 1, SignOut = 2 };
enum class LogLevel : int { Verbose = 1, Info = 2, Warning = 3, Error = 4 };
enum class DataSource : int { CacheOrNetwork = 1, NetworkOnly = 2 };
enum class ConflictPolicy : int { Manual = 1, MostRecentlyModified = 4 };

// The activity the services bind to; nothing to say on the desktop.
struct PlatformConfiguration {};

struct Player {
    std::string id;
    std::string name;
};
struct PlayerResponse {
    Status status = Status::ErrorInternal;
    Player player;
};

// An opened snapshot, good for one read and one commit.
struct SnapshotMetadata {
    bool valid = false;
    std::string name;
    std::string description;
    int64_t modifiedMillis = 0;
    uint64_t openId = 0;
};
struct SnapshotMetadataChange {
    std::string description;
};
struct OpenResponse {
    Status status = Status::ErrorInternal;
    SnapshotMetadata metadata;
};
struct ReadResponse {
    Status status = Status::ErrorInternal;
    std::vector<uint8_t> data;
};
struct CommitResponse {
    Status status = Status::ErrorInternal;
    SnapshotMetadata metadata;
};

// Answers arrive on the SDK's thread.
using AuthCallback = std::function<void(AuthOperation, Status)>;
using PlayerCallback = std::function<void(const PlayerResponse&)>;
using UiCallback = std::function<void(Status)>;
using OpenCallback = std::function<void(const OpenResponse&)>;
using CommitCallback = std::function<void(const CommitResponse&)>;

class GameServices {
public:
    class Builder {
    public:
        Builder& SetOnAuthActionFinished(AuthCallback callback);
        Builder& SetDefaultOnLog(LogLevel level);
        Builder& EnableSnapshots();
        std::unique_ptr<GameServices> Create(const PlatformConfiguration& platform);

    private:
        AuthCallback m_auth;
        LogLevel m_level = LogLevel::Info;
        bool m_snapshots = false;
    };

    ~GameServices();
    GameServices(const GameServices&) = delete;
    GameServices& operator=(const GameServices&) = delete;

    // The sign-in screen; the answer goes to the auth callback.
    void StartAuthorizationUI();
    bool IsAuthorized() const;
    void SignOut();
    void FetchSelf(PlayerCallback callback);

    void UnlockAchievement(const std::string& id);
    void ShowAllAchievementsUI(UiCallback callback);
    void SubmitScore(const std::string& leaderboardId, uint64_t score);
    void ShowAllLeaderboardsUI(UiCallback callback);

    void OpenSnapshot(DataSource source, const std::string& name, ConflictPolicy policy,
                      OpenCallback callback);
    // Blocks until the snapshot's bytes are there; never on the main thread.
    ReadResponse ReadSnapshotBlocking(const SnapshotMetadata& metadata);
    void CommitSnapshot(const SnapshotMetadata& metadata, const SnapshotMetadataChange& change,
                        std::vector<uint8_t> data, CommitCallback callback);

    struct Impl;

private:
    explicit GameServices(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}
    std::shared_ptr<Impl> m_impl;
};

// The plug-in's start: reads the settings, opens the log and takes the kept
// achievements and scores from playgames.json.
void init();

// Simulator state and controls.
// The log's lines without their times: "signin ui", "signin ok", "unlock ach_stage_1",
// "open GameSave", "read GameSave 3824 bytes", "commit GameSave 3824 bytes", "committed GameSave".
CallLog& log();
// As on a return to the foreground: a signed-in player is signed in again
// silently and the auth callback hears it.
void resumeForTests();
// Defaults, signed out, the log emptied and closed; work booked before is
// ignored when it comes due.
void resetForTests();

}  // namespace sdk::playgames
