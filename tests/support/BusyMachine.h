#pragma once

#include <QTemporaryDir>
#include <csignal>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace ljudora::test {

// Processes of our own that keep the machine busy while this lives: `perCore` busy loops at
// normal priority for each core this process may run on, and one disk writer.
class BusyMachine
{
public:
    explicit BusyMachine(int perCore)
    {
        cpu_set_t set;
        sched_getaffinity(0, sizeof set, &set);
        loops_ = perCore * CPU_COUNT(&set);
        for (int i = 0; i < loops_; ++i)
            spawn("while :; do :; done");
        spawn("while :; do dd if=/dev/zero of=\"$0/load\" bs=1M count=256 conv=fsync "
              "2>/dev/null; done");
    }
    ~BusyMachine()
    {
        for (pid_t pid : pids_) {
            ::kill(-pid, SIGKILL); // the group: the writer's dd too
            ::waitpid(pid, nullptr, 0);
        }
    }
    BusyMachine(const BusyMachine&) = delete;
    BusyMachine& operator=(const BusyMachine&) = delete;

    int busyLoops() const { return loops_; }

private:
    void spawn(const char* script)
    {
        const QByteArray dir = tmp_.path().toLocal8Bit();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setpgid(0, 0);
            ::execl("/bin/sh", "sh", "-c", script, dir.constData(), nullptr);
            ::_exit(127);
        }
        if (pid > 0) {
            ::setpgid(pid, pid);
            pids_.push_back(pid);
        }
    }

    QTemporaryDir tmp_;
    std::vector<pid_t> pids_;
    int loops_ = 0;
};

} // namespace ljudora::test
