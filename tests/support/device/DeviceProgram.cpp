/*
 * Runs one test device as a coroutine on the Qt event loop. readInput cuts standard input into
 * lines, and run starts the core library, prints "ready" and takes the lines one at a time,
 * awaiting execute for each, so two commands never overlap. signup and signin fill _account, which
 * the other account commands require; accept works without it. Operations the core answers with a
 * stream of events are read through an EventQueue that lasts as long as the command.
 * followTransfers instead keeps a subscription for the whole session, and settle reads the
 * counters it maintains.
 */
#include "DeviceProgram.h"

#include "DeviceContent.h"
#include "TimeScale.h"

#include "ffi/CoreLib.h"
#include "ffi/CoreLibError.h"
#include "ffi/CoreLibPanic.h"
#include "ffi/Subscription.h"
#include "ffi/api/application/ApplicationImpl.h"
#include "ffi/api/pairing/PairingAcceptImpl.h"
#include "ffi/api/user/AccountUserImpl.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <exception>
#include <map>
#include <optional>
#include <stdexcept>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Flushes after each line because stdout is block buffered when it is a pipe: without the flush a
// reader would wait for lines already written, and a killed process would lose them.
void say(const QString &line) {
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

// The events of one stream, taken one at a time by a coroutine.
template <typename E> class EventQueue {
public:
    // The callbacks capture the shared state and not the queue itself, so they never hold a
    // pointer to this object. A failure sets both error and ended; a normal end sets ended alone,
    // which is how next() tells the two apart.
    explicit EventQueue(CoreStream<E> stream) : _state(std::make_shared<State>()) {
        _subscription = stream.listen(
            [state = _state](const E &event) { state->events.push_back(event); },
            [state = _state](std::exception_ptr error) {
                state->error = error;
                state->ended = true;
            },
            [state = _state] { state->ended = true; });
    }

    // The next event; nothing once the stream ended, its failure rethrown.
    QCoro::Task<std::optional<E>> next() {
        // The coroutine frame holds its own reference, so the state outlives the queue object
        // should that go away while next() is suspended.
        const std::shared_ptr<State> state = _state;
        for (;;) {
            // Waiting events are handed out before the end is looked at. With two events queued
            // and then a failure, the first two calls return the events and the third rethrows.
            if (!state->events.empty()) {
                E event = std::move(state->events.front());
                state->events.pop_front();
                co_return event;
            }
            if (state->ended) {
                if (state->error)
                    std::rethrow_exception(state->error);
                co_return std::nullopt;
            }
            // The callbacks resume nobody, so the queue is polled. The sleep also returns control
            // to the event loop, which a plain loop would starve.
            co_await QCoro::sleepFor(2ms);
        }
    }

private:
    // Written by the stream's callbacks and read by next(). Once ended is set and events is empty,
    // each further call to next() gives the same result again.
    struct State {
        std::deque<E> events;
        std::exception_ptr error;
        bool ended = false;
    };
    std::shared_ptr<State> _state;
    // Declared after _state, so it is destroyed first. Its lifetime is the queue's: a command that
    // leaves early by an exception drops its subscription too.
    Subscription _subscription;
};

// Rethrows the exception to sort it by type. The two bridge types come ahead of std::exception so
// that their own message() is used, and the last handler makes sure a foreign exception still
// yields a sentence.
QString messageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const CoreLibError &e) {
        return e.message();
    } catch (const CoreLibPanic &e) {
        return QString::fromUtf8("panic: ") + e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QString::fromUtf8("unknown failure");
    }
}

// Keeps a reply on a single line: a message of "a\nb" would otherwise reach the reader as two
// lines, the second looking like a reply of its own.
QString oneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// The last return relies on Error being the only kind left after the two tests, since it
// dereferences without a check. A further kind needs its own branch above it.
QString describeFailure(const IntegrityFailure &failure) {
    if (const auto *missing = failure.as<IntegrityFailure_Missing>())
        return QString::fromUtf8("missing ") + missing->field0;
    if (const auto *corrupted = failure.as<IntegrityFailure_Corrupted>())
        return QString::fromUtf8("corrupted ") + corrupted->path;
    return QString::fromUtf8("error ") + failure.as<IntegrityFailure_Error>()->field0;
}

// A failed command: its sentence travels as the exception.
struct CommandFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The one way commands refuse bad input or state: the exception unwinds to execute, which prints
// it. The text is copied into the exception, so it may come from a temporary. A lone smart pointer
// must be passed as bool(...), because its conversion is explicit.
void require(bool condition, const char *what) {
    if (!condition)
        throw CommandFailure(what);
}

} // namespace

DeviceProgram::DeviceProgram(QString documents, QString description)
    : _documents(std::move(documents)), _description(std::move(description)) {
    // Being a child of this object, the notifier is destroyed with it, and readInput can find it
    // again without a member. Lines that arrive while the core library is still starting wait in
    // _lines.
    auto *notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &DeviceProgram::readInput);
}

// Defined here, where Subscription is a complete type. The header only declares it, and a
// unique_ptr cannot destroy an incomplete type.
DeviceProgram::~DeviceProgram() = default;

// Makes one read per activation, which does not block because the notifier reported the descriptor
// readable. A read may hold several lines or part of one: after "sync\nlis", "sync" is queued and
// "lis" stays in _input until its newline comes.
void DeviceProgram::readInput() {
    char buffer[4096];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n <= 0) {
        _inputEnded = true;
        // At the end of input the descriptor stays readable, so an enabled notifier would fire
        // over and over.
        if (auto *notifier = findChild<QSocketNotifier *>())
            notifier->setEnabled(false);
    } else {
        _input.append(buffer, qsizetype(n));
    }
    // Splits on bytes and decodes whole lines only, so a UTF-8 character cut in half by the
    // 4096-byte buffer is joined again before it is decoded.
    for (qsizetype end = _input.indexOf('\n'); end >= 0; end = _input.indexOf('\n')) {
        _lines.append(QString::fromUtf8(_input.left(end)).trimmed());
        _input.remove(0, end + 1);
    }
    // Emitted even when no line was completed, because the end of input must also wake run().
    Q_EMIT linesArrived();
}

// Owns the session from start to exit. A failed start exits with 2. After that the exit code is 0
// however many commands failed, as their errors are reported only as lines.
QCoro::Task<> DeviceProgram::run() {
    QString failure;
    try {
        co_await CoreLib::init();
        _application = ApplicationImpl::create(_documents);
        require(bool(_application), "the application object could not be opened");
        co_await _application->bootup(_description);
    } catch (...) {
        failure = messageOf(std::current_exception());
    }
    if (!failure.isEmpty()) {
        say(QString::fromUtf8("error start ") + oneLine(failure));
        QCoreApplication::exit(2);
        co_return;
    }
    say(QString::fromUtf8("ready"));
    for (;;) {
        // Checks again after each signal, since one can come with only part of a line. Lines
        // queued before the input ended are still run: the loop stops only when none is left and
        // no more can come.
        while (_lines.isEmpty() && !_inputEnded)
            co_await qCoro(this, &DeviceProgram::linesArrived);
        if (_lines.isEmpty())
            break;
        // Runs of spaces collapse here, so arguments are single words. A blank line gives no words
        // and gets no reply.
        const QStringList words = _lines.takeFirst().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        if (words.first() == QLatin1String("quit"))
            break;
        // words is passed by reference into a coroutine. That holds because it lives in this
        // frame, which stays suspended here until execute has finished.
        co_await execute(words);
    }
    // Released from the dependent to the base: the transfer subscription comes from the account,
    // and the account is used on top of the opened application.
    _transfers.reset();
    _account.reset();
    _application.reset();
    QCoreApplication::exit(0);
}

// Turns every exception of a command into its "error" line, so one failed command does not end the
// session. Each branch prints its own "ok" line as its last step, which keeps a command from
// reporting both.
QCoro::Task<> DeviceProgram::execute(const QStringList &words) {
    const QString command = words.first();
    QString failure;
    try {
        if (command == QLatin1String("signup")) {
            co_await signUp(words);
        } else if (command == QLatin1String("signin")) {
            co_await signIn(words);
        } else if (command == QLatin1String("server")) {
            require(_account && words.size() == 2, "usage: server <url>");
            // Arguments are built before the co_await: GCC 12 destroys the
            // temporaries of an awaited expression twice.
            const Origin origin{.name = words[1], .url = words[1]};
            const QFuture<void> added = _account->addServer(origin);
            co_await added;
            say(QString::fromUtf8("ok server"));
        } else if (command == QLatin1String("folder")) {
            require(_account && words.size() == 2, "usage: folder <name>");
            const QFuture<std::pair<Summary, SyncResult>> made = _account->createFolder(words[1]);
            const std::pair<Summary, SyncResult> created = co_await made;
            say(QString::fromUtf8("ok folder ") + created.first.id.toString(QUuid::WithoutBraces));
        } else if (command == QLatin1String("create")) {
            co_await create(words);
        } else if (command == QLatin1String("password")) {
            // The new password has to be a single word: "password a b" splits into three words and
            // is refused, whereas signin joins the rest of its line.
            require(_account && words.size() == 2, "usage: password <new>");
            co_await _account->changeAccountPassword(words[1]);
            say(QString::fromUtf8("ok password"));
        } else if (command == QLatin1String("sync")) {
            co_await sync();
        } else if (command == QLatin1String("settle")) {
            co_await settle();
        } else if (command == QLatin1String("list")) {
            co_await list();
        } else if (command == QLatin1String("login")) {
            co_await login(words);
        } else if (command == QLatin1String("edit")) {
            co_await edit(words);
        } else if (command == QLatin1String("delete")) {
            co_await remove(words);
        } else if (command == QLatin1String("check")) {
            // Only the exact word "account" narrows the check; with any other word both checks
            // run.
            const bool accountOnly = words.size() > 1 && words[1] == QLatin1String("account");
            co_await check(accountOnly);
        } else if (command == QLatin1String("offer")) {
            co_await offer(words);
        } else if (command == QLatin1String("accept")) {
            co_await accept(words);
        } else if (command == QLatin1String("devices")) {
            co_await devices();
        } else if (command == QLatin1String("revoke")) {
            co_await revoke(words);
        } else if (command == QLatin1String("renew")) {
            require(bool(_account), "not signed in");
            const QFuture<void> renewed = _account->renewKeys();
            co_await renewed;
            say(QString::fromUtf8("ok renew"));
        } else if (command == QLatin1String("signout")) {
            require(bool(_account), "not signed in");
            // The subscription goes first, so no transfer event of the closing session reaches the
            // counters. _account is cleared only after signOut has completed.
            _transfers.reset();
            co_await _account->signOut();
            _account.reset();
            say(QString::fromUtf8("ok signout"));
        } else {
            throw CommandFailure("unknown command");
        }
    } catch (...) {
        failure = messageOf(std::current_exception());
    }
    // The arg overload with two strings replaces both markers in one pass, so a "%2" inside the
    // command word is not taken for a marker.
    if (!failure.isEmpty())
        say(QString::fromUtf8("error %1 %2").arg(command, oneLine(failure)));
}

QCoro::Task<> DeviceProgram::signUp(const QStringList &words) {
    require(words.size() == 3, "usage: signup <name> <password>");
    // The new account stays local until the core has accepted it, so a failed signup leaves the
    // _account of before in place. followTransfers must come after the assignment because it
    // listens on _account.
    std::shared_ptr<AccountUser> account = AccountUserImpl::create();
    const QFuture<SignInResponse> signedUp = account->signUp(
        words[1], words[2], false, QString::fromUtf8("Documents"), QString::fromUtf8("Archive"),
        QString::fromUtf8("Authenticator"), QString::fromUtf8("Contacts"));
    const SignInResponse response = co_await signedUp;
    _account = std::move(account);
    followTransfers();
    say(QString::fromUtf8("ok signup ") + response.account.address);
}

QCoro::Task<> DeviceProgram::signIn(const QStringList &words) {
    require(words.size() >= 3, "usage: signin <address> <password>");
    // A password may hold single spaces: it is the rest of the line.
    const QString password = words.mid(2).join(QLatin1Char(' '));
    std::shared_ptr<AccountUser> account = AccountUserImpl::create();
    const SigninResult result = co_await account->signIn(words[1], password);
    // A result other than success is returned and not thrown, so it has to be turned into a
    // failure here, before _account is replaced.
    require(result.is<SigninResult_Success>(), "the account is open elsewhere");
    _account = std::move(account);
    followTransfers();
    say(QString::fromUtf8("ok signin"));
}

// The default folder is the first whose lowest flag bit is set: flags of 5 (binary 101) match,
// flags of 4 (binary 100) do not. Callers must have checked _account already.
QCoro::Task<Summary> DeviceProgram::defaultFolder() {
    const std::vector<Summary> folders = co_await _account->listFolders();
    for (const Summary &folder : folders)
        if (folder.flags & 1)
            co_return folder;
    throw CommandFailure("the account has no default folder");
}

// Creates the secrets strictly one after another, each acknowledged once its stream has ended. If
// the third fails, two "ack create" lines are out and no "ok create" follows.
QCoro::Task<> DeviceProgram::create(const QStringList &words) {
    require(_account && words.size() == 5, "usage: create <prefix> <first> <count> <fileEvery>");
    const Summary folder = co_await defaultFolder();
    // toInt gives 0 for text that is no number. A count of 0 or less creates nothing, and a
    // fileEvery of 0 or less makes notes only.
    const int first = words[2].toInt();
    const int count = words[3].toInt();
    const int fileEvery = words[4].toInt();
    const QString sources = _documents + QString::fromUtf8("/device-sources");
    QDir().mkpath(sources);
    for (int n = first; n < first + count; ++n) {
        // The last of every group of fileEvery is a file: with first 10 and fileEvery 3, numbers
        // 12, 15 and 18 are files. Testing fileEvery first also avoids a remainder by zero.
        const bool asFile = fileEvery > 0 && (n - first) % fileEvery == fileEvery - 1;
        // The kind's letter is part of the label: prefix "a" gives "na10" for a note and "fa12"
        // for a file. Later commands must use this full label.
        const QString label = (asFile ? QString::fromUtf8("f") : QString::fromUtf8("n")) + words[1] +
                              QString::number(n);
        const SecretMeta meta{
            .kind = asFile ? SecretType::file : SecretType::note,
            .flags = 0,
            .label = label,
            .lastUpdated = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
            .tags = {},
            .favorite = false};
        Secret secret = Secret_Note{.text = devicecontent::noteText(label), .userData = {}};
        if (asFile) {
            const QString path = sources + QLatin1Char('/') + label + QString::fromUtf8(".bin");
            QFile source(path);
            require(source.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                        source.write(devicecontent::fileBytes(label)) >= 0,
                    "the file to store could not be written");
            // Closing flushes the content to disk before the core is handed the path.
            source.close();
            secret = Secret_File{.name = label + QString::fromUtf8(".bin"),
                                 .mime = QString::fromUtf8("application/octet-stream"),
                                 .checksum = QByteArray(32, '\0'),
                                 .size = 0,
                                 .path = path,
                                 .userData = {}};
        }
        EventQueue<FileProgressEvent> events(_account->createSecret(folder, meta, secret));
        bool done = false;
        for (;;) {
            const std::optional<FileProgressEvent> event = co_await events.next();
            if (!event)
                break;
            // Overwritten by each event, so it ends up true only if the last event before the end
            // was Done. A stream that fails does not get that far, as next() rethrows.
            done = event->is<FileProgressEvent_Done>();
        }
        require(done, "the change ended without its last event");
        say(QString::fromUtf8("ack create ") + label);
    }
    say(QString::fromUtf8("ok create"));
}

QCoro::Task<> DeviceProgram::sync() {
    require(bool(_account), "not signed in");
    // A failure counts against the transfers this sync queues, not an
    // earlier one's.
    _failedTransfers = 0;
    const auto result = co_await _account->syncAll(true);
    // Failures are looked for over all servers first, so conflicts are printed only if no server
    // reported an error. The first error found becomes the reply.
    for (const RemoteResult &remote : result.first.remotes)
        if (const auto *error = remote.result.as<RemoteResultValue_Err>())
            throw CommandFailure(error->field0.toStdString());
    // The secrets whose change met another device's, as the merge named them.
    QStringList met;
    // A secret in conflict on two servers is listed twice, as nothing merges the entries. One edit
    // conflict and one undone deletion give "ok sync edit:<id> undone:<id>".
    for (const RemoteResult &remote : result.first.remotes)
        if (const auto *ok = remote.result.as<RemoteResultValue_Ok>(); ok && ok->outcome())
            for (const SyncConflict &conflict : ok->outcome()->conflicts)
                met << QString::fromUtf8(
                           conflict.kind == SyncConflictKind::deleteUndone ? "undone:" : "edit:") +
                           conflict.secretId.toString(QUuid::WithoutBraces);
    say(met.isEmpty() ? QString::fromUtf8("ok sync")
                      : QString::fromUtf8("ok sync ") + met.join(QLatin1Char(' ')));
}

// Starts the counts afresh for a newly opened account. _transferEvents grows with every event of
// whatever kind, so a change in it means activity, while _activeTransfers holds only the transfers
// that were added and have neither finished nor failed.
void DeviceProgram::followTransfers() {
    _activeTransfers.clear();
    _transferEvents = 0;
    _failedTransfers = 0;
    CoreStream<InflightNotification> stream = _account->startPollingTransfers();
    _transfers = std::make_unique<Subscription>(stream.listen(
        [this](const InflightNotification &event) {
            ++_transferEvents;
            if (const auto *added = event.as<InflightNotification_TransferAdded>()) {
                _activeTransfers.insert(added->transferId);
            } else if (const auto *done = event.as<InflightNotification_TransferDone>()) {
                _activeTransfers.erase(done->transferId);
            } else if (const auto *failed = event.as<InflightNotification_TransferError>()) {
                // A cancelled transfer leaves the active set like a failed one but is not counted
                // as a failure, so it does not make settle give up.
                _activeTransfers.erase(failed->transferId);
                if (!failed->reason.is<TransferError_Canceled>())
                    ++_failedTransfers;
            }
        },
        [](std::exception_ptr) {}));
}

QCoro::Task<> DeviceProgram::settle() {
    require(bool(_account), "not signed in");
    // Settled when the core has no file left to move with any server. The
    // transfer events only tell when asking is worth it: a transfer queued
    // before this device's listening began is not among them. The bound
    // runs only while nothing moves, so a slow machine that still moves
    // files is never taken for a stuck one.
    const int stillLimit = tvmtest::scaledMs(120000);
    QDeadlineTimer stillUntil(stillLimit);
    // Compared with the live counter on each round to notice activity; the number itself has no
    // meaning.
    uint64_t eventsSeen = _transferEvents;
    std::optional<qsizetype> leftSeen;
    for (;;) {
        if (_activeTransfers.empty()) {
            const std::optional<std::vector<Origin>> everyServer;
            const QFuture<StatusReport> asked = _account->statusReport(everyServer);
            const StatusReport report = co_await asked;
            // A server that could not be read is left out of the report:
            // none at all is no answer yet, not a settled device.
            qsizetype left = report.remotes.empty() ? 1 : 0;
            // Adds up both directions over all servers: one server with 2 uploads and 1 download
            // gives 3. Without servers it stays at the 1 set above and cannot pass for settled.
            for (const auto &remote : report.remotes)
                left += qsizetype(remote.second.second.uploads.size() +
                                  remote.second.second.downloads.size());
            if (left == 0)
                break;
            // Reached only with files left, so an earlier failure whose file got through after all
            // does no harm. The active set is tested again because a transfer may have begun while
            // the report was awaited, and that one may still move the file.
            require(_failedTransfers == 0 || !_activeTransfers.empty(),
                    "a file transfer failed and its file is still to move");
            // leftSeen starts empty and so differs from any number, which makes the first report
            // restart the clock. Later any change does, upwards as well as downwards.
            if (left != leftSeen) {
                leftSeen = left;
                stillUntil.setRemainingTime(stillLimit);
            }
        }
        if (_transferEvents != eventsSeen) {
            eventsSeen = _transferEvents;
            stillUntil.setRemainingTime(stillLimit);
        }
        require(!stillUntil.hasExpired(), "files are still to move and none moved within two "
                                          "minutes (times TVM_TEST_TIME_SCALE)");
        // The short pause suits rounds that only look at local counters. With no active transfer
        // the next round asks for a status report, so it waits longer.
        co_await QCoro::sleepFor(_activeTransfers.empty() ? 200ms : 20ms);
    }
    say(QString::fromUtf8("ok settle"));
}

// Prints one line per document even if its secret cannot be read, so the closing count matches the
// number of "item" lines.
QCoro::Task<> DeviceProgram::list() {
    require(bool(_account), "not signed in");
    std::map<QUuid, Summary> folders;
    const std::vector<Summary> summaries = co_await _account->listFolders();
    for (const Summary &folder : summaries)
        folders[folder.id] = folder;
    // Built before the co_await: GCC 12 cannot keep an initializer list's
    // array across a suspension.
    std::vector<DocumentView> views;
    views.emplace_back(DocumentView_All{});
    const std::vector<Document> documents = co_await _account->loadDocuments(views);
    for (const Document &document : documents) {
        const auto folder = folders.find(document.folderId);
        QString digest;
        if (folder != folders.end()) {
            // A failure is swallowed per item, leaving the digest empty. "unreadable" therefore
            // covers a failed read, an unknown folder and also a login, for which digestOf returns
            // an empty string.
            try {
                digest = co_await digestOf(folder->second, document.secretId);
            } catch (...) {
            }
        }
        say(QString::fromUtf8("item %1 %2")
                .arg(document.meta.label, digest.isEmpty() ? QString::fromUtf8("unreadable") : digest));
    }
    say(QString::fromUtf8("ok list %1").arg(documents.size()));
}

// Labels need not be unique: the first match in the default folder wins, and a secret with that
// label in another folder is not found. Callers must have checked _account.
QCoro::Task<std::pair<Summary, QUuid>> DeviceProgram::findSecret(const QString &label) {
    const Summary folder = co_await defaultFolder();
    std::vector<DocumentView> views;
    views.emplace_back(DocumentView_All{});
    const std::vector<Document> documents = co_await _account->loadDocuments(views);
    for (const Document &document : documents)
        if (document.folderId == folder.id && document.meta.label == label)
            co_return std::pair<Summary, QUuid>{folder, document.secretId};
    throw CommandFailure("no secret has that label");
}

QCoro::Task<> DeviceProgram::login(const QStringList &words) {
    require(_account && words.size() == 5, "usage: login <label> <user> <password> <url>");
    const Summary folder = co_await defaultFolder();
    const SecretMeta meta{.kind = SecretType::account,
                          .flags = 0,
                          .label = words[1],
                          .lastUpdated =
                              QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs),
                          .tags = {},
                          .favorite = false};
    const Secret secret =
        Secret_Account{.account = words[2], .password = words[3], .url = words[4], .userData = {}};
    EventQueue<FileProgressEvent> events(_account->createSecret(folder, meta, secret));
    // The events themselves do not matter here. Draining the stream waits for the change to
    // finish, and next() rethrows its failure, so "ok login" is not printed too early.
    for (;;) {
        const std::optional<FileProgressEvent> event = co_await events.next();
        if (!event)
            break;
    }
    say(QString::fromUtf8("ok login"));
}

QCoro::Task<> DeviceProgram::edit(const QStringList &words) {
    require(_account && words.size() >= 3, "usage: edit <label> <text>");
    const auto [folder, secretId] = co_await findSecret(words[1]);
    const SecretData data = co_await _account->readSecret(folder, secretId);
    // Joined with single spaces, so "edit x a  b" stores "a b".
    const QString text = words.mid(2).join(QLatin1Char(' '));
    std::optional<Secret> secret;
    // Only the edited field changes: a note keeps its userData, and a login is copied whole before
    // its password is replaced. For any other kind secret stays empty and the command is refused.
    if (const auto *note = data.secret.as<Secret_Note>()) {
        secret = Secret(Secret_Note{.text = text, .userData = note->userData});
    } else if (const auto *login = data.secret.as<Secret_Account>()) {
        Secret_Account changed = *login;
        changed.password = text;
        secret = Secret(std::move(changed));
    }
    require(secret.has_value(), "only a note's text or a login's password can be edited");
    const std::optional<Summary> destination;
    EventQueue<FileProgressEvent> events(
        _account->updateSecret(folder, secretId, data.meta, secret, destination));
    for (;;) {
        const std::optional<FileProgressEvent> event = co_await events.next();
        if (!event)
            break;
    }
    say(QString::fromUtf8("ok edit"));
}

QCoro::Task<> DeviceProgram::remove(const QStringList &words) {
    require(_account && words.size() == 2, "usage: delete <label>");
    const auto [folder, secretId] = co_await findSecret(words[1]);
    EventQueue<FileProgressEvent> events(_account->deleteSecret(folder, secretId));
    for (;;) {
        const std::optional<FileProgressEvent> event = co_await events.next();
        if (!event)
            break;
    }
    say(QString::fromUtf8("ok delete"));
}

// Returns an empty string for a secret that is neither note nor file. A failing readSecret is not
// caught here and reaches the caller, unlike a failed download.
QCoro::Task<QString> DeviceProgram::digestOf(const Summary &folder, const QUuid &secretId) {
    const SecretData data = co_await _account->readSecret(folder, secretId);
    if (const auto *note = data.secret.as<Secret_Note>())
        co_return devicecontent::digest(note->text.toUtf8());
    const auto *file = data.secret.as<Secret_File>();
    if (!file)
        co_return QString();
    QByteArray bytes;
    bool stored = true;
    try {
        // The stored file is asked for by its checksum in lower-case hex, two digits a byte: the
        // bytes 0A FF would give "0aff".
        const QString name = QString::fromLatin1(file->checksum.toHex());
        const QFuture<QByteArray> download = _account->downloadFile(folder.id, secretId, name);
        bytes = co_await download;
    } catch (const CoreLibError &) {
        stored = false;
    }
    co_return stored ? devicecontent::digest(bytes) : QString::fromUtf8("file-missing");
}

// Collects the findings of both checks before failing, so a single error line names them all,
// separated by "; ". A stream that itself fails ends the command at once.
QCoro::Task<> DeviceProgram::check(bool accountOnly) {
    require(bool(_account), "not signed in");
    QStringList failures;
    EventQueue<FolderIntegrityEvent> folders(_account->startCheckAccountIntegrity());
    for (;;) {
        const std::optional<FolderIntegrityEvent> event = co_await folders.next();
        if (!event)
            break;
        if (const auto *failure = event->as<FolderIntegrityEvent_Failure>())
            failures << QString::fromUtf8("folder ") + failure->field0 + QLatin1Char(' ') +
                            describeFailure(failure->field1);
    }
    if (!accountOnly) {
        EventQueue<FileIntegrityEvent> files(_account->startCheckFileIntegrity());
        for (;;) {
            const std::optional<FileIntegrityEvent> event = co_await files.next();
            if (!event)
                break;
            if (const auto *failure = event->as<FileIntegrityEvent_Failure>())
                failures << QString::fromUtf8("file ") + failure->field0.fileName + QLatin1Char(' ') +
                                describeFailure(failure->field1);
        }
    }
    // The joined text is a temporary that lives until the end of this statement, long enough for
    // the exception to copy it.
    require(failures.isEmpty(), failures.join(QString::fromUtf8("; ")).toUtf8().constData());
    say(QString::fromUtf8("ok check"));
}

// Link and code events keep the loop going, an error event throws, and any other event counts as
// the answer. A stream that simply ends is a failure, so "ok offer" needs a closing event.
QCoro::Task<> DeviceProgram::offer(const QStringList &words) {
    require(_account && words.size() == 2, "usage: offer <url>");
    EventQueue<OfferEvent> events(_account->startPairingOffer(PairUrl_ServerOriginUrl{words[1]}));
    for (;;) {
        const std::optional<OfferEvent> event = co_await events.next();
        require(event.has_value(), "the offer ended without an answer");
        if (const auto *link = event->as<OfferEvent_PairingUrl>()) {
            say(QString::fromUtf8("link ") + link->field0);
        } else if (const auto *confirm = event->as<OfferEvent_Confirm>()) {
            // The program confirms what it shows; the test compares the
            // code with the one the other device shows.
            say(QString::fromUtf8("code ") + confirm->code);
            co_await _account->confirmPairingOffer(confirm->code);
        } else if (const auto *error = event->as<OfferEvent_Error>()) {
            throw CommandFailure(error->field0.toStdString());
        } else {
            break;
        }
    }
    say(QString::fromUtf8("ok offer"));
}

QCoro::Task<> DeviceProgram::devices() {
    require(bool(_account), "not signed in");
    const std::vector<TrustedDevice> trusted = co_await _account->listTrustedDevices();
    for (const TrustedDevice &device : trusted)
        say(QString::fromUtf8("device ") + device.publicId);
    say(QString::fromUtf8("ok devices %1").arg(trusted.size()));
}

QCoro::Task<> DeviceProgram::revoke(const QStringList &words) {
    require(_account && (words.size() == 2 || words.size() == 3), "usage: revoke <id> [renew]");
    const std::vector<TrustedDevice> trusted = co_await _account->listTrustedDevices();
    // Matches the public id exactly, as printed by "devices". The list is fetched anew, so a
    // device revoked earlier is judged by what the core reports now.
    const auto found = std::find_if(trusted.begin(), trusted.end(),
                                    [&](const TrustedDevice &d) { return d.publicId == words[1]; });
    require(found != trusted.end(), "no such device");
    const TrustedDevice device = *found;
    const bool renew = words.size() == 3 && words[2] == QLatin1String("renew");
    // Held in a named future so that the braced list is finished with before the co_await, as with
    // the arguments of "server".
    const QFuture<void> revoked = _account->revokeDevices({device}, renew);
    co_await revoked;
    say(QString::fromUtf8("ok revoke"));
}

// Joins on a pairing object of its own and leaves _account untouched, so this device is not signed
// in afterwards; the address in the reply is there for a signin. pairing is declared before events
// and so outlives the subscription to its stream.
QCoro::Task<> DeviceProgram::accept(const QStringList &words) {
    require(words.size() == 2, "usage: accept <link>");
    const std::shared_ptr<PairingAcceptImpl> pairing = PairingAcceptImpl::create();
    EventQueue<AcceptEvent> events(pairing->startPairingAccept(PairUrl_ShareUrl{words[1]}));
    for (;;) {
        const std::optional<AcceptEvent> event = co_await events.next();
        require(event.has_value(), "the pairing ended without an answer");
        if (const auto *error = event->as<AcceptEvent_Error>())
            throw CommandFailure(error->field0.toStdString());
        // Showing the code does not end the loop; only Finished, an error or the end of the stream
        // does. Other events are passed over.
        if (const auto *code = event->as<AcceptEvent_Code>())
            say(QString::fromUtf8("code ") + code->field0);
        if (const auto *finished = event->as<AcceptEvent_Finished>()) {
            say(QString::fromUtf8("ok accept ") + finished->field0.address);
            co_return;
        }
    }
}
