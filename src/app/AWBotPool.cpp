/*
 * Splits a bot run over several worker processes and prints their output as if one process had
 * played the stages in order. Stages are dealt out in turn, each worker is spawned with its
 * standard output on a pipe, and one poll loop reads all the pipes. Read() cuts the bytes into
 * lines, TakeLine() files them under a stage, and printReady() prints a stage once it is complete
 * and those before it are out. Problems are gathered along the way, told at the end on stderr, and
 * make the result 1.
 */
#include "app/AWBotPool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/AWBotSaveDir.h"
#include "app/LaunchOptions.h"

extern char** environ;

namespace {

// A stage counts as complete only when the next one's first attempt arrives or the pipe ends, so
// complete trails the lines already filed in blocks.
struct Worker {
    std::vector<int> stages;  // in the order they are asked for
    std::unique_ptr<AWBotSaveDir> saveDir;
    pid_t pid = -1;
    int fd = -1;
    std::string pending;              // the unfinished last line
    std::vector<std::string> blocks;  // per stage: its attempt lines and dumps
    int current = -1;                 // index of the stage whose lines arrive
    size_t complete = 0;              // stages whose lines have all arrived
    bool ended = false;
    bool lost = false;       // its lines went out of turn; the rest is not filed
    bool fellShort = false;  // a stage of it lacked attempts (told once)
};

std::vector<std::string> WorkerArguments(const LaunchOptions& options, const Worker& worker) {
    std::string stages;
    for (const int stage : worker.stages)
        stages += (stages.empty() ? "" : ",") + std::to_string(stage);
    char seconds[32];
    // Seventeen significant digits bring a double back unchanged, so the worker gets exactly the
    // limit given here.
    std::snprintf(seconds, sizeof seconds, "%.17g", options.botMaxSeconds);
    char wallSeconds[32];
    std::snprintf(wallSeconds, sizeof wallSeconds, "%.17g", options.botMaxWallSeconds);
    std::vector<std::string> args = {"vellora",       "--bot",      "--stages",
                                     stages,          "--seeds",    std::to_string(options.botSeeds),
                                     "--max-seconds", seconds,      "--max-wall-seconds",
                                     wallSeconds,     "--save-dir", worker.saveDir->Path()};
    if (!options.assetsDir.empty()) args.insert(args.end(), {"--assets", options.assetsDir});
    if (!options.lang.empty()) args.insert(args.end(), {"--lang", options.lang});
    if (options.profile == LaunchOptions::Profile::Tablet) args.insert(args.end(), {"--profile", "tablet"});
    if (options.trace) args.push_back("--trace");
    return args;
}

// Starts the worker with its standard output on a pipe; false with why set.
bool Spawn(const LaunchOptions& options, Worker& worker, std::string& why) {
    int pipeFds[2];
    // Close-on-exec keeps these ends out of workers spawned later. One that inherited a write end
    // would hold the pipe open after its owner had exited. The copy made by adddup2 below does not
    // carry the flag, so the worker keeps its standard output.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        why = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    std::vector<std::string> args = WorkerArguments(options, worker);
    // The pointers lead into the strings of args, so args must not change or go away before
    // posix_spawn returns.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    // posix_spawn returns its error number rather than setting errno, hence strerror(failed)
    // below.
    const int failed = posix_spawn(&worker.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own write end, or read() would never report the end of the pipe.
    close(pipeFds[1]);
    if (failed != 0) {
        close(pipeFds[0]);
        worker.pid = -1;
        why = std::string("cannot start: ") + std::strerror(failed);
        return false;
    }
    worker.fd = pipeFds[0];
    return true;
}

// Files one complete line under its stage; false with why set for a stage out of turn.
bool TakeLine(Worker& worker, const std::string& line, std::string& why) {
    // Once a worker is lost its lines are dropped here without a new error, so the problem is told
    // once.
    if (worker.lost || line.starts_with("bot: ")) return true;  // the worker's own summary
    if (const std::optional<BotAttempt> attempt = ParseBotAttempt(line)) {
        const int expected = worker.current >= 0 ? worker.stages[worker.current] : 0;
        if (attempt->stage != expected) {
            // A new stage may only be the one that follows in the worker's list. With stages {3,
            // 7} and current at 0, an attempt of stage 7 moves current to 1 and complete to 1,
            // which frees the block of stage 3 for printing; an attempt of stage 9 would lose the
            // worker.
            const size_t next = static_cast<size_t>(worker.current + 1);
            if (next >= worker.stages.size() || worker.stages[next] != attempt->stage) {
                why = "stage " + std::to_string(attempt->stage) + " out of turn";
                worker.lost = true;
                return false;
            }
            worker.current = static_cast<int>(next);
            worker.complete = next;
        }
    } else if (worker.current < 0) {
        // Nothing to file it under: pass it on.
        std::fprintf(stderr, "%s\n", line.c_str());
        return true;
    }
    // Lines that are no attempts, such as dumps, belong to the stage of the last attempt seen.
    worker.blocks[static_cast<size_t>(worker.current)] += line + "\n";
    return true;
}

// Makes a single read(), which could block, so it is called only for a pipe that poll() has
// reported. False means a line was out of turn, not that the pipe ended.
bool Read(Worker& worker, std::string& why) {
    char buffer[65536];
    const ssize_t n = read(worker.fd, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return true;
    if (n <= 0) {
        // End of file and a real read error both end the worker. Marking every stage complete lets
        // printReady() move past it, with whatever lines did arrive.
        worker.ended = true;
        worker.complete = worker.stages.size();
        close(worker.fd);
        worker.fd = -1;
        // A last line without a newline is still filed.
        if (!worker.pending.empty()) return TakeLine(worker, std::exchange(worker.pending, {}), why);
        return true;
    }
    worker.pending.append(buffer, static_cast<size_t>(n));
    // With "ab\ncd" pending, "ab" is filed and "cd" stays for the next read. The early return
    // skips the erase, but the worker is lost by then and TakeLine() drops what is gone over
    // again.
    size_t start = 0;
    for (size_t eol; (eol = worker.pending.find('\n', start)) != std::string::npos; start = eol + 1) {
        if (!TakeLine(worker, worker.pending.substr(start, eol - start), why)) return false;
    }
    worker.pending.erase(0, start);
    return true;
}

// How a finished worker ended; empty when it ran to its end (status 0, or 1 for a hang).
std::string ExitProblem(pid_t pid) {
    int status = 0;
    // A signal arriving here can interrupt the wait, which is simply taken up again.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return std::string("cannot be waited for: ") + std::strerror(errno);
    }
    if (WIFSIGNALED(status)) return std::string("was killed by signal ") + std::to_string(WTERMSIG(status));
    if (WIFEXITED(status) && WEXITSTATUS(status) > 1)
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    return {};
}

}  // namespace

int AWRunBotWorkers(const LaunchOptions& options, const std::function<bool()>& stopRequested,
                    BotTotals& totals) {
    // No more workers than stages, so that none is started with an empty list.
    const size_t count = std::min(static_cast<size_t>(options.botJobs), options.botStages.size());
    std::vector<Worker> workers(count);
    // Dealt out in turn: stages 5, 6, 7 over two workers give {5, 7} and {6}. printReady() relies
    // on this layout.
    for (size_t i = 0; i < options.botStages.size(); ++i)
        workers[i % count].stages.push_back(options.botStages[i]);
    std::vector<std::string> problems;
    // The first failure stops further starts, but workers already running are still read to their
    // end below. Those not started keep complete at 0, so printing halts at their first stage.
    for (size_t w = 0; w < count && problems.empty(); ++w) {
        Worker& worker = workers[w];
        worker.blocks.resize(worker.stages.size());
        // Under a given save folder each worker keeps its own; else each gets a temporary one.
        const std::string given =
            options.saveDir.empty()
                ? std::string()
                : (std::filesystem::path(options.saveDir) / ("worker" + std::to_string(w + 1))).string();
        worker.saveDir = std::make_unique<AWBotSaveDir>(given);
        std::string why;
        if (worker.saveDir->Path().empty())
            problems.push_back("worker " + std::to_string(w + 1) + ": cannot make its save folder");
        else if (!Spawn(options, worker, why))
            problems.push_back("worker " + std::to_string(w + 1) + ": " + why);
    }

    int status = 0;
    bool stopped = false;
    size_t next = 0;  // the next stage to print, in the order asked for
    auto printReady = [&] {
        for (; next < options.botStages.size(); ++next) {
            // Reverses the dealing: with two workers, position 2 is worker 0, local stage 1.
            Worker& worker = workers[next % count];
            const size_t local = next / count;
            if (local >= worker.complete) return;
            uint32_t attempts = 0;
            const std::string& block = worker.blocks[local];
            for (size_t start = 0, eol; (eol = block.find('\n', start)) != std::string::npos;
                 start = eol + 1) {
                if (const std::optional<BotAttempt> a = ParseBotAttempt(block.substr(start, eol - start))) {
                    totals.Add(*a);
                    ++attempts;
                    if (a->result == BotAttempt::Result::Hang) status = 1;
                }
            }
            std::fputs(block.c_str(), stdout);
            // The exchange stands last, so fellShort is set only when a shortage is really
            // reported. After a stop, missing attempts are expected and not told.
            if (attempts != options.botSeeds && !stopped && !std::exchange(worker.fellShort, true))
                problems.push_back("worker " + std::to_string(next % count + 1) + " gave " +
                                   std::to_string(attempts) + " of " + std::to_string(options.botSeeds) +
                                   " attempts of stage " + std::to_string(options.botStages[next]));
        }
    };

    // owners[k] is the worker behind fds[k]; both are rebuilt each round because ended workers
    // drop out.
    std::vector<pollfd> fds;
    std::vector<size_t> owners;
    while (true) {
        fds.clear();
        owners.clear();
        for (size_t w = 0; w < count; ++w) {
            if (workers[w].fd < 0) continue;
            fds.push_back({workers[w].fd, POLLIN, 0});
            owners.push_back(w);
        }
        if (fds.empty()) break;
        if (!stopped && stopRequested && stopRequested()) {
            // The workers stop at their next frame and close their pipes.
            stopped = true;
            // Workers that have already exited are signalled too. None is waited for until the
            // loop ends, so their pids cannot have passed to other processes.
            for (const Worker& worker : workers)
                if (worker.pid > 0) kill(worker.pid, SIGTERM);
        }
        // A short wait, so that a stop asked for between polls is seen.
        if (poll(fds.data(), fds.size(), 200) < 0) {
            if (errno == EINTR) continue;
            problems.push_back(std::string("poll: ") + std::strerror(errno));
            break;
        }
        for (size_t k = 0; k < fds.size(); ++k) {
            // A closed pipe may show POLLHUP without POLLIN. Passing over it would leave the
            // descriptor open and the loop spinning.
            if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            std::string why;
            if (!Read(workers[owners[k]], why))
                problems.push_back("worker " + std::to_string(owners[k] + 1) + ": " + why);
        }
        printReady();
        std::fflush(stdout);
    }
    for (size_t w = 0; w < count; ++w) {
        Worker& worker = workers[w];
        // Still open only when poll() failed. It is closed before the wait, since a worker blocked
        // on a full pipe would never exit.
        if (worker.fd >= 0) close(worker.fd);
        if (worker.pid < 0) continue;
        const std::string problem = ExitProblem(worker.pid);
        if (!problem.empty()) problems.push_back("worker " + std::to_string(w + 1) + " " + problem);
    }
    if (stopped) problems.push_back("stopped");
    for (const std::string& problem : problems)
        std::fprintf(stderr, "vellora: --bot: %s\n", problem.c_str());
    // Any problem gives 1, whatever the attempts said; otherwise status is 1 only after a hang.
    return problems.empty() ? status : 1;
}
