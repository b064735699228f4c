// SPDX-License-Identifier: GPL-3.0-or-later
// Times commands as whole processes, run by run in turn, each with its
// standard output sent to a file (so that every line is really written) and
// standard error to /dev/null. Prints, per command, the median wall-clock
// milliseconds, CPU milliseconds and page faults, and for every command after
// the first the median of the per-round ratios first / that command.
// Leading NAME=value words of a command set its environment, as env(1) would,
// without a process of their own.
//
//   paired_runs ROUNDS OUTPUT N1 COMMAND_1 (N1 words) [N2 COMMAND_2 ...]
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

extern char** environ;


namespace {

struct Command {
    std::vector<char*> argv;
    std::vector<char*> env;
};

Command Parse(char** words, int count) {
    Command command;
    int i = 0;
    for (char** e = environ; *e; ++e) command.env.push_back(*e);
    for (; i < count && std::strchr(words[i], '=') && words[i][0] != '='; ++i) {
        const std::string_view name(words[i], std::strchr(words[i], '=') - words[i] + 1);
        std::erase_if(command.env, [&](char* e) { return std::string_view(e).starts_with(name); });
        command.env.push_back(words[i]);
    }
    command.argv.assign(words + i, words + count);
    command.argv.push_back(nullptr);
    command.env.push_back(nullptr);
    return command;
}

struct Run {
    double wallMs = 0;
    double cpuMs = 0;
    double faults = 0;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Ms(const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; }

Run Time(Command& command, const char* output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    if (posix_spawnp(&pid, command.argv[0], &actions, nullptr, command.argv.data(),
                     command.env.data()) != 0) {
        std::fprintf(stderr, "paired_runs: cannot start %s\n", command.argv[0]);
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    clock_gettime(CLOCK_MONOTONIC, &end);
    posix_spawn_file_actions_destroy(&actions);
    Run run;
    run.wallMs = (end.tv_sec - start.tv_sec) * 1e3 + (end.tv_nsec - start.tv_nsec) / 1e6;
    run.cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
    run.faults = static_cast<double>(usage.ru_minflt + usage.ru_majflt);
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Command> commands;
    int i = 3;
    while (i < argc) {
        const int words = std::atoi(argv[i]);
        if (words < 1 || i + words >= argc) break;
        commands.push_back(Parse(argv + i + 1, words));
        i += words + 1;
    }
    if (argc < 5 || i != argc ||
        std::any_of(commands.begin(), commands.end(), [](auto& c) { return c.argv.size() < 2; })) {
        std::fprintf(stderr, "usage: paired_runs ROUNDS OUTPUT N1 COMMAND_1 (N1 words) [N2 COMMAND_2 ...]\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    const char* output = argv[2];
    for (auto& command : commands) Time(command, output);  // warm-up: file caches, not counted

    const std::size_t n = commands.size();
    std::vector<std::vector<double>> wall(n), cpu(n), faults(n), ratio(n);
    for (int r = 0; r < rounds; ++r) {
        std::vector<Run> runs;
        for (auto& command : commands) runs.push_back(Time(command, output));
        for (std::size_t c = 0; c < n; ++c) {
            wall[c].push_back(runs[c].wallMs);
            cpu[c].push_back(runs[c].cpuMs);
            faults[c].push_back(runs[c].faults);
            ratio[c].push_back(runs[0].wallMs / runs[c].wallMs);
        }
    }
    for (std::size_t c = 0; c < n; ++c) {
        std::printf("%.2f %.2f %.0f", Median(wall[c]), Median(cpu[c]), Median(faults[c]));
        if (c > 0) std::printf(" %.2f", Median(ratio[c]));
        std::printf(c + 1 < n ? " " : "\n");
    }
    return 0;
}
