/*
 * Runs file transfers one at a time on a worker thread and reports their progress to the
 * registered sinks. A job enters through enqueue, waits in _waiting, is moved to _running by loop
 * and carried out by perform, which retries failed attempts. _mutex guards the queue state and
 * _sinksMutex the sinks; enqueue sends while holding _mutex, so a sink must not call back into the
 * queue from its event method. Cancelling and stopping set state under _mutex and signal _changed,
 * which the worker's waits listen to.
 */
#include "sync/TransferQueue.h"

#include "dispatch/StreamSink.h"
#include "ffi/codec/ValueCodec.h"
#include "runtime/PrivateFiles.h"
#include "sync/BoundedRun.h"
#include "sync/ServerUrl.h"
#include "sync/SyncTransport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sodium.h>

#include <cstring>

namespace tvmcore {
namespace {

// Counts the first attempt too: two retries at most.
constexpr uint32_t kAttempts = 3;
constexpr qint64 kLargestFile = (qint64(1) << 31);
// Applies to each await, so to one attempt and not to the whole run.
constexpr auto kTransferLimit = std::chrono::minutes(2);

// The same direction, server address and remote path always give the same id, which is how enqueue
// spots duplicates. The line breaks keep the parts apart, so that moving a character from one to
// the next changes the key. The address includes any login, so another login makes another
// transfer.
uint64_t transferIdOf(const TransferQueue::Job &job) {
    const QByteArray key = (job.upload ? QByteArrayLiteral("up\n") : QByteArrayLiteral("down\n")) +
                           job.url.toUtf8() + '\n' + job.remotePath.toUtf8();
    unsigned char hash[8];
    crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char *>(key.constData()),
                       size_t(key.size()), nullptr, 0);
    uint64_t id = 0;
    std::memcpy(&id, hash, sizeof id);
    return id;
}

// Why one attempt failed: worth another try, or not.
struct Failure {
    // True ends the run at once as FileMissing; false lets perform try again.
    bool missing = false;
};

// Thrown by await on cancellation, and kept apart from Failure so that a cancelled run is never
// retried.
struct Stopped {};

// Waits for a transfer step while nobody cancels it.
template <typename T> T await(BoundedRun<T> run, const std::function<bool()> &cancelled) {
    const auto deadline = std::chrono::steady_clock::now() + kTransferLimit;
    // Short steps let a cancellation be noticed long before the two minutes are over.
    while (!run.finished(std::chrono::milliseconds(100))) {
        if (cancelled())
            throw Stopped{};
        if (std::chrono::steady_clock::now() > deadline)
            break;
    }
    // Gets the same deadline, so a run that used up its time is given no more here.
    return run.wait(deadline);
}

} // namespace

// _thread is declared last in the class, so the mutexes and queues that loop uses exist before it
// starts.
TransferQueue::TransferQueue() : _thread([this] { loop(); }) {}

TransferQueue::~TransferQueue() {
    stop();
}

// Waiting runs vanish without an event; the running one is reported by perform as cancelled by
// shutdown.
void TransferQueue::stop() {
    {
        const std::lock_guard lock(_mutex);
        _stopping = true;
        _waiting.clear();
        _changed.notify_all();
    }
    // A thread cannot join itself, and a thread already joined is skipped, so the destructor may
    // follow an explicit stop.
    if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id())
        _thread.join();
}

void TransferQueue::addSink(StreamSink *sink) {
    const std::lock_guard lock(_sinksMutex);
    _sinks.push_back(sink);
}

// Waits for a send in progress, so once this returns no event call is still using the sink. The
// queue does not own its sinks.
void TransferQueue::removeSink(StreamSink *sink) {
    const std::lock_guard lock(_sinksMutex);
    std::erase(_sinks, sink);
}

void TransferQueue::send(const InflightNotification &event) {
    WireWriter writer;
    tvm::wire::write(writer, event);
    const std::lock_guard lock(_sinksMutex);
    for (StreamSink *sink : _sinks)
        sink->event(writer.bytes());
}

void TransferQueue::enqueue(Job job) {
    Run run{.job = std::move(job), .transferId = 0, .requestId = 0};
    // Taken from run.job because job has been moved from.
    run.transferId = transferIdOf(run.job);
    {
        const std::lock_guard lock(_mutex);
        if (_stopping || (_running && _running->transferId == run.transferId))
            return;
        for (const Run &waiting : _waiting)
            if (waiting.transferId == run.transferId)
                return;
        // Numbered only after the duplicate check. A file queued again later keeps its transferId
        // but gets a new requestId.
        run.requestId = _nextRequest++;
        _waiting.push_back(run);
        // Announced before the lock is let go: the transfer thread may take
        // the run at once, and a listener must never hear of its end before
        // its start (it would count it as running for ever).
        send(InflightNotification_TransferAdded{
            .transferId = run.transferId,
            .requestId = run.requestId,
            .url = ServerUrl::withoutCredentials(run.job.url),
            .name = run.job.name,
            .operation = run.job.upload ? TransferOperation(TransferOperation_Upload{})
                                        : TransferOperation(TransferOperation_Download{})});
    }
    _changed.notify_all();
}

// A waiting run is removed and reported here; a running one is only marked, and perform reports
// it. True for a running run means the request was noted: if its last check has passed, it still
// ends as done.
bool TransferQueue::cancel(uint64_t requestId) {
    std::optional<Run> dropped;
    {
        const std::lock_guard lock(_mutex);
        for (auto it = _waiting.begin(); it != _waiting.end(); ++it)
            if (it->requestId == requestId) {
                dropped = *it;
                _waiting.erase(it);
                break;
            }
        if (!dropped) {
            if (!_running || _running->requestId != requestId)
                return false;
            _cancelled.insert(requestId);
            _changed.notify_all();
            return true;
        }
    }
    // Sent without _mutex: the run has left the queue, so the worker can no longer take it.
    send(InflightNotification_TransferError{
        .transferId = dropped->transferId,
        .requestId = dropped->requestId,
        .reason = TransferError_Canceled{.field0 = CancelReason::userCanceled}});
    // The queue may have become empty, which waitIdle waits for.
    _changed.notify_all();
    return true;
}

bool TransferQueue::isCancelled(uint64_t requestId) const {
    const std::lock_guard lock(_mutex);
    return _cancelled.contains(requestId) || _stopping;
}

// The address must match exactly, login included. The running job is listed until loop clears
// _running, shortly after its last event.
std::set<QString> TransferQueue::pending(const QString &url, bool upload) const {
    const std::lock_guard lock(_mutex);
    std::set<QString> paths;
    for (const Run &run : _waiting)
        if (run.job.url == url && run.job.upload == upload)
            paths.insert(run.job.remotePath);
    if (_running && _running->job.url == url && _running->job.upload == upload)
        paths.insert(_running->job.remotePath);
    return paths;
}

bool TransferQueue::waitIdle(std::chrono::milliseconds limit) const {
    std::unique_lock lock(_mutex);
    return _changed.wait_for(lock, limit, [&] { return _waiting.empty() && !_running; });
}

void TransferQueue::loop() {
    for (;;) {
        Run run;
        {
            std::unique_lock lock(_mutex);
            _changed.wait(lock, [&] { return _stopping || !_waiting.empty(); });
            if (_stopping)
                return;
            run = _waiting.front();
            _waiting.pop_front();
            // Set under the same lock as the removal, so a job never seems to be neither waiting
            // nor running.
            _running = run;
        }
        // Runs without the lock, so jobs can be queued and cancelled during a transfer.
        perform(run);
        {
            const std::lock_guard lock(_mutex);
            _running.reset();
            // The mark is of no use once the run is over; erasing it keeps the set from growing.
            _cancelled.erase(run.requestId);
        }
        _changed.notify_all();
    }
}

// Each return follows exactly one closing event: done, or an error with its reason. Missing files
// end the run at once, other failures use up attempts.
void TransferQueue::perform(const Run &run) {
    const Job job = run.job;
    auto cancelled = [&] {
        // Read under the lock, then released before sending. Shutdown takes precedence when the
        // user cancelled as well.
        bool stopping = false;
        {
            const std::lock_guard lock(_mutex);
            stopping = _stopping;
        }
        send(InflightNotification_TransferError{
            .transferId = run.transferId,
            .requestId = run.requestId,
            .reason = TransferError_Canceled{.field0 = stopping ? CancelReason::shutdown
                                                                : CancelReason::userCanceled}});
    };
    const std::function<bool()> stop = [&] { return isCancelled(run.requestId); };
    for (uint32_t attempt = 1;; ++attempt) {
        if (isCancelled(run.requestId))
            return cancelled();
        std::optional<Failure> failure;
        try {
            if (job.upload) {
                // Read afresh on each attempt. A file that cannot be opened counts as missing and
                // is not retried.
                QFile file(job.localPath);
                if (!QFileInfo(job.localPath).isFile() || !file.open(QIODevice::ReadOnly))
                    throw Failure{.missing = true};
                const QByteArray bytes = file.readAll();
                send(InflightNotification_TransferUpdate{.transferId = run.transferId,
                                                         .requestId = run.requestId,
                                                         .bytesTransferred = 0,
                                                         .bytesTotal = uint64_t(bytes.size())});
                // The work captures copies, since await can leave this scope by throwing.
                // Repeating it after a lost answer is harmless: writeNew accepts a file already
                // there with the same bytes.
                await(BoundedRun<bool>([url = job.url, path = job.remotePath, bytes] {
                          SyncTransport::open(url)->writeNew(path, bytes);
                          return true;
                      }),
                      stop);
                // The file may already be on the server although the run is reported as cancelled.
                if (isCancelled(run.requestId))
                    return cancelled();
                send(InflightNotification_TransferUpdate{.transferId = run.transferId,
                                                         .requestId = run.requestId,
                                                         .bytesTransferred = uint64_t(bytes.size()),
                                                         .bytesTotal = uint64_t(bytes.size())});
            } else {
                const std::optional<QByteArray> bytes = await(
                    BoundedRun<std::optional<QByteArray>>([url = job.url, path = job.remotePath] {
                        return SyncTransport::open(url)->read(path, kLargestFile);
                    }),
                    stop);
                if (!bytes)
                    throw Failure{.missing = true};
                if (isCancelled(run.requestId))
                    return cancelled();
                // Stored files are named by the hash of their bytes: a file
                // that does not match was changed on the server.
                if (QString::fromLatin1(
                        QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256).toHex()) !=
                    job.name)
                    throw Failure{};
                const QString directory = QFileInfo(job.localPath).path();
                // In the target's own folder, so the rename stays on one file system and localPath
                // never shows a half-written file.
                const QString temporary = directory + QStringLiteral("/.download-") +
                                          QUuid::createUuid().toString(QUuid::WithoutBraces);
                QFile out(temporary);
                // The order matters: the folder must exist before the file is opened, and the
                // flush brings out write errors before the rename.
                if (!PrivateFiles::ensureDirectory(directory) ||
                    !PrivateFiles::open(out, QIODevice::WriteOnly) ||
                    out.write(*bytes) != bytes->size() || !out.flush()) {
                    out.remove();
                    throw Failure{};
                }
                out.close();
                // QFile::rename does not overwrite. If it fails but the target exists, the stored
                // file is taken as already there and the run succeeds.
                if (!QFile::rename(temporary, job.localPath)) {
                    QFile::remove(temporary);
                    if (!QFileInfo(job.localPath).isFile())
                        throw Failure{};
                }
                send(
                    InflightNotification_TransferUpdate{.transferId = run.transferId,
                                                        .requestId = run.requestId,
                                                        .bytesTransferred = uint64_t(bytes->size()),
                                                        .bytesTotal = uint64_t(bytes->size())});
            }
        } catch (const Stopped &) {
            return cancelled();
        } catch (const Failure &f) {
            failure = f;
        } catch (const SyncError &) {
            // Any SyncError is retried, even a refused login or a file over kLargestFile; its
            // sentence is not passed on to the sinks.
            failure = Failure{};
        }
        if (!failure) {
            send(InflightNotification_TransferDone{.transferId = run.transferId,
                                                   .requestId = run.requestId});
            return;
        }
        if (failure->missing) {
            send(InflightNotification_TransferError{.transferId = run.transferId,
                                                    .requestId = run.requestId,
                                                    .reason = TransferError_FileMissing{}});
            return;
        }
        if (attempt >= kAttempts) {
            send(InflightNotification_TransferError{.transferId = run.transferId,
                                                    .requestId = run.requestId,
                                                    .reason = TransferError_RetryExhausted{}});
            return;
        }
        // Names the attempt about to start: 2 of 3 after the first failure, 3 of 3 after the
        // second.
        send(InflightNotification_TransferRetry{.transferId = run.transferId,
                                                .requestId = run.requestId,
                                                .retry = attempt + 1,
                                                .maximum = kAttempts});
        std::unique_lock lock(_mutex);
        // Pauses 100 ms after the first attempt and 200 ms after the second. Cancelling or
        // stopping ends the pause early, and the check at the top of the loop then reports it. The
        // condition reads the fields directly because isCancelled would lock _mutex a second time.
        _changed.wait_for(lock, std::chrono::milliseconds(100 * attempt),
                          [&] { return _stopping || _cancelled.contains(run.requestId); });
    }
}

} // namespace tvmcore
