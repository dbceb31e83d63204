#include "drive/AWBotPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>

#include "drive/AWBotSaveDir.h"
#include "drive/AWBotStages.h"
#include "drive/LaunchOptions.h"

extern char** environ;

namespace {

struct Worker {
    size_t number = 0;  // from 1, for messages
    std::unique_ptr<AWBotSaveDir> saveDir;
    pid_t pid = -1;
    int out = -1;                   // its standard output
    int in = -1;                    // its standard input, closed when it is given nothing more
    std::string pending;            // the unfinished last line
    std::optional<size_t> attempt;  // the attempt it plays, as an index into the pool's attempts
    bool lost = false;              // its lines went out of turn; nothing more of it is filed
    bool fellShort = false;         // it ended an attempt without its line (told once)
    bool endedEarly = false;        // it ended before it was told to
};

// One attempt of the run, with what its worker printed for it.
struct AttemptBlock {
    int stage = 0;
    uint32_t seed = 0;
    std::string lines;   // its attempt line and, after a hang, the dump
    bool given = false;  // its attempt line arrived
    bool done = false;
};

std::string Name(const AttemptBlock& block) {
    return "stage " + std::to_string(block.stage) + " seed " + std::to_string(block.seed);
}

std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

std::vector<std::string> WorkerArguments(const LaunchOptions& options, const Worker& worker) {
    std::vector<std::string> args = {"vellora",
                                     "--bot",
                                     "--stages",
                                     "-",
                                     "--seeds",
                                     std::to_string(options.botSeeds),
                                     "--max-seconds",
                                     Number(options.botMaxSeconds),
                                     "--max-wall-seconds",
                                     Number(options.botMaxWallSeconds),
                                     "--save-dir",
                                     worker.saveDir->Path()};
    if (!options.assetsDir.empty()) args.insert(args.end(), {"--assets", options.assetsDir});
    if (!options.lang.empty()) args.insert(args.end(), {"--lang", options.lang});
    if (options.profile == LaunchOptions::Profile::Tablet) args.insert(args.end(), {"--profile", "tablet"});
    if (options.trace) args.push_back("--trace");
    return args;
}

// Writes all of text, or fails.
bool WriteAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        text.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

// How a finished worker ended; empty when it ran to its end (status 0, or 1 for a hang),
// or when stopped, by the signal it was sent.
std::string ExitProblem(pid_t pid, bool stopped) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::string("cannot be waited for: ") + std::strerror(errno);
    }
    if (stopped && WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) return {};
    if (WIFSIGNALED(status)) return std::string("was killed by signal ") + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) > 1)
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    return {};
}

std::string DefaultWorker() {
    std::error_code ec;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path headless = self.parent_path() / "vellora-headless";
        if (access(headless.c_str(), X_OK) == 0) return headless.string();
    }
    return "/proc/self/exe";
}

// A write to a worker that has died must fail rather than end this process.
class IgnoreBrokenPipes {
public:
    IgnoreBrokenPipes() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGPIPE, &ignore, &m_Before);
    }
    ~IgnoreBrokenPipes() { sigaction(SIGPIPE, &m_Before, nullptr); }
    IgnoreBrokenPipes(const IgnoreBrokenPipes&) = delete;
    IgnoreBrokenPipes& operator=(const IgnoreBrokenPipes&) = delete;

private:
    struct sigaction m_Before {};
};

class Pool {
public:
    Pool(const LaunchOptions& options, const AWBotPoolIO& io, BotTotals& totals)
        : m_Options(options),
          m_IO(io),
          m_Program(io.worker.empty() ? DefaultWorker() : io.worker),
          m_Totals(totals) {
        // In the order one process plays them.
        for (const int stage : options.botStages)
            for (uint32_t seed = 1; seed <= options.botSeeds; ++seed)
                m_Blocks.push_back({stage, seed, {}, false, false});
    }

    int Run(const std::function<bool()>& stopRequested) {
        const IgnoreBrokenPipes ignore;
        StartWorkers();
        Collect(stopRequested);
        return Finish();
    }

private:
    void StartWorkers() {
        m_Workers.resize(std::min(static_cast<size_t>(m_Options.botJobs), m_Blocks.size()));
        for (size_t w = 0; w < m_Workers.size() && m_Problems.empty(); ++w) {
            Worker& worker = m_Workers[w];
            worker.number = w + 1;
            // Under a given save folder each worker keeps its own; else each gets a temporary one.
            const std::string given =
                m_Options.saveDir.empty()
                    ? std::string()
                    : (std::filesystem::path(m_Options.saveDir) / ("worker" + std::to_string(worker.number)))
                          .string();
            worker.saveDir = std::make_unique<AWBotSaveDir>(given);
            std::string why;
            if (worker.saveDir->Path().empty())
                Problem(worker, ": cannot make its save folder");
            else if (!Spawn(worker, why))
                Problem(worker, ": " + why);
        }
    }

    // Starts the worker with its standard input and output on pipes; false with why set.
    bool Spawn(Worker& worker, std::string& why) {
        int outFds[2];
        int inFds[2];
        if (pipe2(outFds, O_CLOEXEC) != 0) {
            why = std::string("no pipe: ") + std::strerror(errno);
            return false;
        }
        if (pipe2(inFds, O_CLOEXEC) != 0) {
            why = std::string("no pipe: ") + std::strerror(errno);
            close(outFds[0]);
            close(outFds[1]);
            return false;
        }
        std::vector<std::string> args = WorkerArguments(m_Options, worker);
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, outFds[1], STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, inFds[0], STDIN_FILENO);
        // The worker dies of a broken pipe as usual, whatever this process ignores.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGPIPE);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        const int failed =
            posix_spawn(&worker.pid, m_Program.c_str(), &actions, &attributes, argv.data(), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
        close(outFds[1]);
        close(inFds[0]);
        if (failed != 0) {
            close(outFds[0]);
            close(inFds[1]);
            worker.pid = -1;
            why = std::string("cannot start: ") + std::strerror(failed);
            return false;
        }
        worker.out = outFds[0];
        worker.in = inFds[1];
        return true;
    }

    void Collect(const std::function<bool()>& stopRequested) {
        std::vector<pollfd> fds;
        std::vector<Worker*> owners;
        while (true) {
            fds.clear();
            owners.clear();
            for (Worker& worker : m_Workers) {
                if (worker.out < 0) continue;
                fds.push_back({worker.out, POLLIN, 0});
                owners.push_back(&worker);
            }
            if (fds.empty()) return;
            if (!m_Stopped && stopRequested && stopRequested()) Stop();
            // A short wait, so that a stop asked for between polls is seen.
            if (poll(fds.data(), fds.size(), 200) < 0) {
                if (errno == EINTR) continue;
                m_Problems.push_back(std::string("poll: ") + std::strerror(errno));
                return;
            }
            for (size_t k = 0; k < fds.size(); ++k)
                if (fds[k].revents & (POLLIN | POLLHUP | POLLERR)) Read(*owners[k]);
            PrintReady();
        }
    }

    // The workers stop at their next frame, or at once when waiting for work, and close their pipes.
    void Stop() {
        m_Stopped = true;
        for (Worker& worker : m_Workers) {
            Close(worker.in);
            if (worker.pid > 0) kill(worker.pid, SIGTERM);
        }
    }

    void Read(Worker& worker) {
        char buffer[65536];
        const ssize_t n = read(worker.out, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        if (n <= 0) {
            Ended(worker);
            return;
        }
        worker.pending.append(buffer, static_cast<size_t>(n));
        size_t start = 0;
        for (size_t eol; (eol = worker.pending.find('\n', start)) != std::string::npos; start = eol + 1)
            TakeLine(worker, std::string_view(worker.pending).substr(start, eol - start));
        worker.pending.erase(0, start);
    }

    void Ended(Worker& worker) {
        Close(worker.out);
        if (!worker.pending.empty()) TakeLine(worker, std::exchange(worker.pending, {}));
        if (worker.attempt) FinishAttempt(worker);
        if (worker.in >= 0 && !m_Stopped) worker.endedEarly = true;
        Close(worker.in);
    }

    // Files one complete line under the worker's attempt, or deals it the next attempt when it asks.
    void TakeLine(Worker& worker, std::string_view line) {
        if (line == kBotWorkerAsk) {
            Deal(worker);
            return;
        }
        if (worker.lost || line.starts_with("bot: ")) return;  // the worker's own summary
        const std::optional<BotAttempt> attempt = ParseBotAttempt(line);
        if (!worker.attempt) {
            if (!attempt) {
                // Nothing to file it under: pass it on.
                std::fprintf(m_IO.err, "%.*s\n", static_cast<int>(line.size()), line.data());
                return;
            }
        } else {
            AttemptBlock& block = m_Blocks[*worker.attempt];
            if (!attempt || (!block.given && attempt->stage == block.stage && attempt->seed == block.seed)) {
                block.lines.append(line).push_back('\n');
                block.given = block.given || attempt;
                return;
            }
        }
        Problem(worker, ": stage " + std::to_string(attempt->stage) + " seed " +
                            std::to_string(attempt->seed) + " out of turn");
        worker.lost = true;
        if (worker.attempt) FinishAttempt(worker);
        Close(worker.in);
    }

    void Deal(Worker& worker) {
        if (worker.attempt) FinishAttempt(worker);
        if (worker.in < 0) return;
        if (!m_Stopped && !worker.lost && m_NextDeal < m_Blocks.size()) {
            const AttemptBlock& block = m_Blocks[m_NextDeal];
            if (WriteAll(worker.in, FormatBotWork({{block.stage}, block.seed}) + "\n")) {
                worker.attempt = m_NextDeal++;
                return;
            }
        }
        // Nothing left for it (or it can no longer be told): the end of its input ends it.
        Close(worker.in);
    }

    void FinishAttempt(Worker& worker) {
        AttemptBlock& block = m_Blocks[*std::exchange(worker.attempt, std::nullopt)];
        block.done = true;
        if (!block.given && !m_Stopped && !std::exchange(worker.fellShort, true))
            Problem(worker, " gave no attempt line for " + Name(block));
    }

    // Prints every finished attempt that is next in the order asked for.
    void PrintReady() {
        for (; m_NextPrint < m_Blocks.size() && m_Blocks[m_NextPrint].done; ++m_NextPrint) {
            const std::string& lines = m_Blocks[m_NextPrint].lines;
            for (size_t start = 0, eol; (eol = lines.find('\n', start)) != std::string::npos;
                 start = eol + 1) {
                if (const std::optional<BotAttempt> a = ParseBotAttempt(lines.substr(start, eol - start))) {
                    m_Totals.Add(*a);
                    if (a->result == BotAttempt::Result::Hang) m_Status = 1;
                }
            }
            std::fputs(lines.c_str(), m_IO.out);
        }
        std::fflush(m_IO.out);
    }

    int Finish() {
        for (Worker& worker : m_Workers) {
            Close(worker.out);
            Close(worker.in);
            if (worker.pid < 0) continue;
            if (const std::string problem = ExitProblem(worker.pid, m_Stopped); !problem.empty())
                Problem(worker, " " + problem);
            else if (worker.endedEarly)
                Problem(worker, " ended before it was told to");
        }
        // Every worker ended before the list did.
        if (!m_Stopped && m_NextDeal < m_Blocks.size())
            m_Problems.push_back(std::to_string(m_Blocks.size() - m_NextDeal) + " of " +
                                 std::to_string(m_Blocks.size()) + " attempts were not played, from " +
                                 Name(m_Blocks[m_NextDeal]));
        if (m_Stopped) m_Problems.push_back("stopped");
        for (const std::string& problem : m_Problems)
            std::fprintf(m_IO.err, "vellora: --bot: %s\n", problem.c_str());
        return m_Problems.empty() ? m_Status : 1;
    }

    void Problem(const Worker& worker, const std::string& what) {
        m_Problems.push_back("worker " + std::to_string(worker.number) + what);
    }

    const LaunchOptions& m_Options;
    const AWBotPoolIO& m_IO;
    const std::string m_Program;  // what each worker runs
    BotTotals& m_Totals;
    std::vector<Worker> m_Workers;
    std::vector<AttemptBlock> m_Blocks;  // in the order one process plays them
    size_t m_NextDeal = 0;               // the next attempt to give a worker
    size_t m_NextPrint = 0;              // the next attempt to print
    bool m_Stopped = false;
    int m_Status = 0;
    std::vector<std::string> m_Problems;
};

}  // namespace

int AWRunBotWorkers(const LaunchOptions& options, const std::function<bool()>& stopRequested,
                    BotTotals& totals, const AWBotPoolIO& io) {
    return Pool(options, io, totals).Run(stopRequested);
}

bool AWNextWorkerWork(AWBotWork& work, std::string& why) {
    constexpr size_t kMaxLine = 65536;
    std::printf("%.*s\n", static_cast<int>(kBotWorkerAsk.size()), kBotWorkerAsk.data());
    std::fflush(stdout);
    std::string line;
    for (int c; (c = std::getchar()) != '\n';) {
        if (c == EOF) {
            if (line.empty()) return false;
            break;
        }
        // Far longer than any list needs: refused before it fills memory.
        if (line.size() >= kMaxLine) {
            why = "an input line longer than " + std::to_string(kMaxLine) + " bytes";
            return false;
        }
        line.push_back(static_cast<char>(c));
    }
    return ParseBotWork(line, work, why);
}

bool ParseBotWork(std::string_view line, AWBotWork& work, std::string& why) {
    std::string_view stages = line;
    uint32_t seed = 0;
    constexpr std::string_view kSeed = " seed ";
    if (const size_t at = stages.find(kSeed); at != std::string_view::npos) {
        const std::string_view number = stages.substr(at + kSeed.size());
        const char* end = number.data() + number.size();
        const auto [ptr, ec] = std::from_chars(number.data(), end, seed);
        if (number.empty() || ec != std::errc{} || ptr != end || seed == 0) {
            why = "input line \"" + std::string(line) + "\": no seed number after \"seed\"";
            return false;
        }
        stages = stages.substr(0, at);
    }
    BotStageList list = ParseBotStages(stages);
    if (!list.ok) {
        why = "input line \"" + std::string(line) + "\": " + list.error;
        return false;
    }
    work = {std::move(list.stages), seed};
    return true;
}

std::string FormatBotWork(const AWBotWork& work) {
    std::string line;
    for (const int stage : work.stages)
        line += (line.empty() ? "" : ",") + std::to_string(stage);
    if (work.seed) line += " seed " + std::to_string(work.seed);
    return line;
}
