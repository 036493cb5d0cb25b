// Times whole processes: from the spawn to the exit, as a script that runs a command
// sees it. Two commands run in turn, so that any drift of the machine falls on both.
//
//   bench_processclock RUNS [--input FILE] -- COMMAND [ARGS...] -- FLOOR [ARGS...]
//
// Each run's standard output and error go to /dev/null and its standard input is FILE
// (or /dev/null). Prints "tool_ms X" and "floor_ms Y", the medians of the runs, after
// one run of each that is not counted.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <vector>

extern char **environ;

namespace {

[[noreturn]] void fail(const std::string &why)
{
    std::fprintf(stderr, "bench_processclock: %s\n", why.c_str());
    std::exit(2);
}

double nowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double runOnce(const std::vector<char *> &command, const char *input)
{
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, input, O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    const double start = nowMs();
    pid_t pid = 0;
    if (posix_spawn(&pid, command[0], &files, nullptr, command.data(), environ) != 0)
        fail(std::string("cannot start ") + command[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    const double elapsed = nowMs() - start;
    posix_spawn_file_actions_destroy(&files);
    // The contrast command exits 1 for a failing pair; only a crash spoils the figure.
    if (!WIFEXITED(status) || WEXITSTATUS(status) > 1)
        fail(std::string(command[0]) + " failed");
    return elapsed;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2)
        fail("usage: bench_processclock RUNS [--input FILE] -- COMMAND... -- FLOOR...");
    const int runs = std::atoi(argv[1]);
    int i = 2;
    const char *input = "/dev/null";
    if (i + 1 < argc && std::strcmp(argv[i], "--input") == 0) {
        input = argv[i + 1];
        i += 2;
    }
    std::vector<std::vector<char *>> commands;
    for (; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0)
            commands.emplace_back();
        else if (!commands.empty())
            commands.back().push_back(argv[i]);
    }
    if (runs < 1 || commands.size() != 2 || commands[0].empty() || commands[1].empty())
        fail("usage: bench_processclock RUNS [--input FILE] -- COMMAND... -- FLOOR...");
    for (std::vector<char *> &command : commands)
        command.push_back(nullptr);

    runOnce(commands[0], input);
    runOnce(commands[1], input);
    std::vector<double> tool, floor;
    for (int run = 0; run < runs; ++run) {
        tool.push_back(runOnce(commands[0], input));
        floor.push_back(runOnce(commands[1], input));
    }
    std::printf("tool_ms %.3f\nfloor_ms %.3f\n", median(tool), median(floor));
    return 0;
}
