#pragma once

// Runs a piece of work in a child process whose address space may grow by
// at most a given number of bytes beyond what it has at the fork (so the
// sanitizers' own reservations do not count), and whose files may grow to
// at most a given size: a hostile input that makes the code under test use
// too much memory or disk kills the child instead of the test runner, and
// the test sees that it did. The work answers a text (the sentence it got);
// the child hands it back through a pipe.
//
// The child has only the thread that forked it: fork while no other thread
// of the runner may be allocating (a helper server waits for its client),
// or the child can inherit the allocator's lock held. A child that has not
// answered by its deadline is killed, and the test says so.

#include <QByteArray>
#include <QFile>

#include <poll.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <exception>
#include <functional>
#include <string>

namespace tvmtest {

struct ChildOutcome {
    bool finished = false; // the work returned (or threw) and the child exited
    QByteArray text;       // what the work answered, or the exception's text
    int status = 0;        // waitpid's status, for the failure message
    long peakKiB = 0;      // the child's largest resident size
    bool timedOut = false; // killed at its deadline

    // Why the child did not finish, for the failure message.
    std::string failure() const {
        if (timedOut)
            return "the child did not answer within " + std::to_string(kChildDeadlineSeconds) +
                   " s and was killed";
        return "the child died (status " + std::to_string(status) + "): it used more than its room";
    }
    // Only for a child that never answers: far beyond what the largest
    // bomb takes on a busy machine under the sanitizers (about 160 s).
    static constexpr int kChildDeadlineSeconds = 480;
};

inline qint64 addressSpaceNow() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmSize:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    return -1;
}

inline ChildOutcome runLimited(qint64 allowance, const std::function<QByteArray()> &work,
                               qint64 fileBytes = -1) {
    int channel[2];
    if (::pipe(channel) != 0)
        return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const qint64 now = addressSpaceNow();
        const rlimit space{rlim_t(now + allowance), rlim_t(now + allowance)};
        ::setrlimit(RLIMIT_AS, &space);
        if (fileBytes >= 0) {
            ::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead
            const rlimit files{rlim_t(fileBytes), rlim_t(fileBytes)};
            ::setrlimit(RLIMIT_FSIZE, &files);
        }
        QByteArray text;
        try {
            text = work();
        } catch (const std::exception &e) {
            text = QByteArray("exception: ") + e.what();
        }
        qsizetype at = 0;
        while (at < text.size()) {
            const ssize_t n = ::write(channel[1], text.constData() + at, size_t(text.size() - at));
            if (n <= 0)
                break;
            at += n;
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    ChildOutcome outcome;
    if (child < 0) {
        ::close(channel[0]);
        return outcome;
    }
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::seconds(ChildOutcome::kChildDeadlineSeconds);
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd ready{channel[0], POLLIN, 0};
        const int polled = left.count() > 0 ? ::poll(&ready, 1, int(left.count())) : 0;
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled == 0) {
            ::kill(child, SIGKILL);
            outcome.timedOut = true;
            break;
        }
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        outcome.text.append(buffer, n);
    }
    ::close(channel[0]);
    rusage usage{};
    ::wait4(child, &outcome.status, 0, &usage);
    outcome.peakKiB = usage.ru_maxrss;
    outcome.finished =
        !outcome.timedOut && WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) == 0;
    return outcome;
}

} // namespace tvmtest
