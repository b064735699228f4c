// Times two commands as whole processes, run by run in turn, each with its
// standard output sent to a file (so that every line is really written) and
// standard error to /dev/null. Prints the median wall-clock milliseconds of
// each, the median of the per-round ratios A/B, and the median CPU time and
// page faults of each.
//
//   paired_runs ROUNDS OUTPUT N COMMAND_A (N words) COMMAND_B...
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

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

Run Time(std::vector<char*>& argv, const char* output) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    timespec start{}, end{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "paired_runs: cannot start %s\n", argv[0]);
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
    const int words = argc > 3 ? std::atoi(argv[3]) : 0;
    if (words < 1 || 4 + words >= argc) {
        std::fprintf(stderr, "usage: paired_runs ROUNDS OUTPUT N COMMAND_A (N words) COMMAND_B...\n");
        return 2;
    }
    const int rounds = std::max(1, std::atoi(argv[1]));
    const char* output = argv[2];
    std::vector<char*> a(argv + 4, argv + 4 + words), b(argv + 4 + words, argv + argc);
    a.push_back(nullptr);
    b.push_back(nullptr);

    Time(a, output);  // one warm-up each: file caches, not counted
    Time(b, output);
    std::vector<double> wallA, wallB, ratio, cpuA, cpuB, faultsA, faultsB;
    for (int r = 0; r < rounds; ++r) {
        const Run x = Time(a, output);
        const Run y = Time(b, output);
        wallA.push_back(x.wallMs);
        wallB.push_back(y.wallMs);
        ratio.push_back(x.wallMs / y.wallMs);
        cpuA.push_back(x.cpuMs);
        cpuB.push_back(y.cpuMs);
        faultsA.push_back(x.faults);
        faultsB.push_back(y.faults);
    }
    std::printf("%.2f %.2f %.2f %.2f %.2f %.0f %.0f\n", Median(wallA), Median(wallB), Median(ratio),
                Median(cpuA), Median(cpuB), Median(faultsA), Median(faultsB));
    return 0;
}
