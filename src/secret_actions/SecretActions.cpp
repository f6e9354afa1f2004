/*
 * Carries out the changes to secrets through the core library and brings each result to the
 * counts, lists and pages. Except for deletion, which runs in its own dialog, the core call
 * becomes a task of the progress overlay that reads an event stream to its end and yields a
 * SecretMutation. After success the order is counts, list announcement, then any navigation and
 * toast. The user is held by QPointer and tested again after suspensions. Guard wrappers turn
 * exceptions of the overlay operations into a banner and an empty or false answer, while
 * uploadFiles lets them through to its caller.
 */
#include "secret_actions/SecretActions.h"

#include "controls/AppBannerPresenter.h"
#include "controls/AppToastPresenter.h"
#include "dialogs/OpenDialogs.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/dialogs/ConfirmDeleteFolderDialog.h"
#include "helpers/LocalFileSecret.h"
#include "helpers/NotRegularFile.h"
#include "l10n/AppLocalizations.h"
#include "model/ConvertFirstResult.h"
#include "model/GuardFfiCall.h"
#include "model/NavigateWithToast.h"
#include "model/errors/ExceptionMessage.h"
#include "model/ports/AppNavigator.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/DialogRoute.h"
#include "secret_actions/ActionSupport.h"
#include "secret_actions/FileProgressStream.h"
#include "secret_actions/SecretGate.h"

#include <QFileInfo>
#include <QVariant>

#include <any>
#include <stdexcept>

using namespace secret_actions;

namespace {

// One overlay task: the core library's stream read to its done event.
using StreamStart = std::function<CoreStream<FileProgressEvent>(AccountUser &account)>;

// Parameters are taken by value because the coroutine suspends while the stream runs, and
// references to the caller's data could dangle. The mutation travels in a std::any; mutationsOf
// has to unpack it as exactly SecretMutation, or any_cast throws.
QCoro::Task<std::any> runStream(QPointer<User> user, StreamStart start, SecretMeta meta,
                                QUuid assumedFolderId, ProgressCallback step,
                                std::optional<QString> firstStep) {
    if (firstStep && step)
        step(ProgressStep{*firstStep, std::nullopt, std::nullopt});
    if (!user)
        throw std::runtime_error("the account was signed out");
    CoreStream<FileProgressEvent> stream = start(user->account());
    SecretMutation mutation = co_await listenFileProgressStream(user, std::move(stream), step,
                                                                std::move(meta), assumedFolderId);
    co_return std::any(std::move(mutation));
}

// The core library is not called until the overlay runs the returned function. That function holds
// copies and is no coroutine itself: it passes them by value to runStream, whose frame then does
// not depend on the lambda's lifetime.
ProgressTask streamTask(QPointer<User> user, StreamStart start, SecretMeta meta,
                        QUuid assumedFolderId, std::optional<QString> firstStep = {}) {
    return [user, start, meta, assumedFolderId, firstStep](const ProgressCallback &step,
                                                           const std::vector<std::any> &) {
        return runStream(user, start, meta, assumedFolderId, step, firstStep);
    };
}

// The mutation of each task, in order.
std::vector<SecretMutation> mutationsOf(const ProgressRun &run) {
    std::vector<SecretMutation> mutations;
    for (const std::any &result : run.value())
        mutations.push_back(std::any_cast<SecretMutation>(result));
    return mutations;
}

void navigateTo(const QString &location, const QString &toast) {
    AppToastPresenter toasts;
    navigateWithToast(AppNavigator::current(), toasts, location, toast);
}

// Builds one overlay task per secret, so three secrets give three steps and three mutations in the
// same order, and the first one's id is the answer. With bannerOnFailure false the overlay's
// exception is rethrown, which uploadFiles relies on. An empty list or a vanished user answers
// nothing without opening the overlay.
QCoro::Task<std::optional<QUuid>> runCreate(QPointer<User> user, QString location, Summary folder,
                                            std::vector<NewSecret> secrets, bool navigate,
                                            QPointer<QWidget> formDialog,
                                            bool bannerOnFailure = true) {
    if (!user || secrets.empty())
        co_return std::nullopt;
    const AppLocalizations &texts = AppContext::intl();
    std::vector<ProgressTask> tasks;
    for (const NewSecret &pair : secrets) {
        StreamStart start = [folder, pair](AccountUser &account) {
            return account.createSecret(folder, pair.meta, pair.secret);
        };
        tasks.push_back(
            streamTask(user, start, pair.meta, folder.id, texts.creatingSecret(pair.meta.label)));
    }
    const ProgressRun run = co_await openProgressOverlayDialog(std::move(tasks));
    if (run.hasError()) {
        if (!bannerOnFailure)
            std::rethrow_exception(run.error());
        showBanner(run.error());
        co_return std::nullopt;
    }
    const Result<SecretMutation> first = convertFirstResult<SecretMutation>(run);
    const QUuid firstId = requireSecretId(first.value());
    const std::vector<SecretMutation> created = mutationsOf(run);
    if (!user)
        co_return std::nullopt;
    reloadCounts(*user);
    // Every created secret reaches the list shown, in the order created.
    for (const SecretMutation &mutation : created) {
        if (mutation.secretId.isNull())
            continue;
        co_await announceCreate(user, location, folder.id, mutation.secretId);
    }
    // The secrets exist by now, so the first id is still the answer when the user went away during
    // the announcements; only the opening of the page is dropped.
    if (!user)
        co_return firstId;
    if (navigate) {
        // The person just wrote the secret: its page needs no verification.
        user->verifiedSecrets().grant(firstId);
        // Only the dialog that hosts the form closes; never a page.
        if (formDialog)
            DialogRoute::closeFrom(formDialog);
        // Comes after the grant, so that the pass is in place when the page opens.
        navigateTo(viewLocation(location, firstId, folder.id), AppContext::intl().secretCreated());
    }
    co_return firstId;
}

// Shared body of updateSecret and updateSecretQuiet: store, work out where the secret lives, read
// it back, announce, answer. Once the core library has confirmed the save, a failed read no longer
// fails the operation.
QCoro::Task<std::optional<SavedSecret>> runUpdate(UpdateSecretRequest request, bool showToast) {
    QPointer<User> user = request.user;
    if (!user)
        co_return std::nullopt;
    if (!request.secretData.id)
        throw std::invalid_argument("the secret to save has no id");
    const QUuid secretId = *request.secretData.id;
    std::optional<Summary> moveTo;
    // Set only for a real move. With folder A and destination A it stays empty and livesIn below
    // becomes A; with destination B the core library is given B and livesIn becomes B.
    if (request.folder.id != request.destination.id)
        moveTo = request.destination;

    const Summary folder = request.folder;
    const SecretMeta meta = request.meta;
    const Secret secret = request.secret;
    StreamStart start = [folder, secretId, meta, secret, moveTo](AccountUser &account) {
        return account.updateSecret(folder, secretId, meta, secret, moveTo);
    };
    std::vector<ProgressTask> tasks;
    tasks.push_back(streamTask(user, start, meta, request.destination.id));
    const ProgressRun run = co_await openProgressOverlayDialog(
        std::move(tasks), AppContext::intl().updatingSecret(meta.label));
    const Result<SecretMutation> result = convertFirstResult<SecretMutation>(run);
    if (result.hasError()) {
        showBanner(result.error());
        co_return std::nullopt;
    }
    const QUuid savedId = requireSecretId(result.value());
    if (!user)
        co_return std::nullopt;
    const Summary livesIn = moveTo.value_or(folder);
    // The counts are reloaded only when the folder or the tags differ: a new label alone skips
    // this, an added tag triggers it.
    if (livesIn.id != folder.id || meta.tags != request.secretData.meta.tags)
        reloadCounts(*user);
    // The fallback answer, built from what was sent, in case the read below fails.
    SecretData saved{savedId, meta, secret};
    // A file chosen in the form is known by its checksum and size only once
    // the core library has stored it: the page and the lists show the stored
    // secret, so that its files can be opened and downloaded at once.
    bool reread = false;
    try {
        saved = co_await user->account().readSecret(livesIn, savedId);
        saved.id = savedId;
        reread = true;
    } catch (...) {
    }
    if (!user)
        co_return std::nullopt;
    if (!reread)
        qWarning("secret actions: the saved secret could not be read back");
    // Asked where the secret now lives: a list it left hears of the move.
    co_await announceChange(user, request.location, livesIn.id, savedId, request.secretData, saved);
    if (showToast && user) {
        AppToastPresenter toasts;
        toasts.showSuccessMessage(AppContext::intl().secretUpdated());
    }
    SavedSecret answer{livesIn, std::move(saved)};
    co_return answer;
}

// Handed to the delete dialog as its work. It dereferences secret.id unchecked because
// deleteSecret tests it before building the callback. The mutation is dropped and a plain true
// reported; a failure travels as an exception.
QCoro::Task<QVariant> runDeletion(QPointer<User> user, Summary folder, SecretData secret,
                                  ProgressCallback report) {
    if (!user)
        throw std::runtime_error("the account was signed out");
    const QUuid secretId = *secret.id;
    CoreStream<FileProgressEvent> stream = user->account().deleteSecret(folder, secretId);
    co_await listenFileProgressStream(user, std::move(stream), std::move(report), secret.meta,
                                      folder.id);
    co_return QVariant(true);
}

// The shared road of archive, restore and move: one stream in the overlay,
// then the counts, the list shown and the secret opened where it now lives.
struct Relocation {
    QString heading;
    // Called by runStream with the user's account, after it has tested that the user is still
    // there.
    StreamStart start;
    QUuid assumedFolderId;
    // Where to open the secret: the done event's folder when true (the core
    // library chooses it), else assumedFolderId.
    bool folderFromCore = false;
    // A restored secret comes back into lists that no longer had it.
    bool comesBack = false;
    QString toast;
};

QCoro::Task<bool> runRelocation(QPointer<User> user, QString location, SecretData secret,
                                Relocation relocation) {
    std::vector<ProgressTask> tasks;
    tasks.push_back(streamTask(user, relocation.start, secret.meta, relocation.assumedFolderId));
    const ProgressRun run =
        co_await openProgressOverlayDialog(std::move(tasks), relocation.heading);
    const Result<SecretMutation> result = convertFirstResult<SecretMutation>(run);
    if (result.hasError()) {
        showBanner(result.error());
        co_return false;
    }
    const QUuid secretId = requireSecretId(result.value());
    // A move from A to B lands in B, as assumed. A restore assumes the archive folder it starts
    // from, so there the mutation's folderId decides instead.
    const QUuid folderId =
        relocation.folderFromCore ? result.value().folderId : relocation.assumedFolderId;
    if (!user)
        co_return false;
    reloadCounts(*user);
    // The change announcement gets the same secret as its old and new state, because a relocation
    // alters the folder and not the content.
    if (relocation.comesBack)
        co_await announceCreate(user, location, folderId, secretId);
    else
        co_await announceChange(user, location, folderId, secretId, secret, secret);
    if (!user)
        co_return false;
    // The secret was shown (so verified) on the page the action came from;
    // the page it lands on does not ask again.
    Document landed;
    // The pass is granted for a document, so one is filled in with the new folder and id. This has
    // to happen before navigateTo opens the page.
    landed.folderId = folderId;
    landed.secretId = secretId;
    landed.meta = secret.meta;
    grantPassForPage(*user, landed);
    navigateTo(viewLocation(location, secretId, folderId), relocation.toast);
    co_return true;
}

// Flattens two layers of optional: the outer is empty when the guard reported an error, the inner
// when the operation itself answered nothing. The start lambdas capture their caller's locals by
// reference, which works because the caller stays suspended until this returns.
template <typename T, typename Start> QCoro::Task<std::optional<T>> guarded(Start start) {
    AppBannerPresenter banner;
    std::optional<std::optional<T>> answer = co_await guardFfiCall(start, banner);
    co_return answer ? *answer : std::nullopt;
}

// prepare is called within start, hence under the guard: its exceptions, such as a missing id or
// archive folder, are treated like a failure of the core library. An empty answer from the guard
// becomes false.
QCoro::Task<bool> guardedRelocation(QPointer<User> user, QString location, SecretData secret,
                                    std::function<Relocation()> prepare) {
    AppBannerPresenter banner;
    auto start = [&]() -> QCoro::Task<bool> {
        return runRelocation(user, location, secret, prepare());
    };
    const std::optional<bool> moved = co_await guardFfiCall(start, banner);
    co_return moved.value_or(false);
}

} // namespace

QCoro::Task<std::optional<QUuid>> createSecret(User &user, QString location, Summary folder,
                                               std::vector<NewSecret> secrets, bool navigate,
                                               QPointer<QWidget> formDialog) {
    QPointer<User> alive(&user);
    // Moves the secrets out of this frame, so start is good for one call only; a second would find
    // the list empty.
    auto start = [&] {
        return runCreate(alive, location, folder, std::move(secrets), navigate, formDialog);
    };
    std::optional<QUuid> created = co_await guarded<QUuid>(start);
    co_return created;
}

QCoro::Task<std::optional<SavedSecret>> updateSecret(UpdateSecretRequest request) {
    auto start = [&] { return runUpdate(std::move(request), true); };
    std::optional<SavedSecret> saved = co_await guarded<SavedSecret>(start);
    co_return saved;
}

QCoro::Task<std::optional<SavedSecret>> updateSecretQuiet(UpdateSecretRequest request) {
    auto start = [&] { return runUpdate(std::move(request), false); };
    std::optional<SavedSecret> saved = co_await guarded<SavedSecret>(start);
    co_return saved;
}

// The deletion is passed to the dialog as a callback that owns copies of what it needs. A secret
// without an id throws to the awaiting caller before the dialog opens.
QCoro::Task<std::optional<bool>> deleteSecret(User &user, QString location, Summary folder,
                                              SecretData secret) {
    if (!secret.id)
        throw std::invalid_argument("the secret to delete has no id");
    QPointer<User> alive(&user);
    const QUuid secretId = *secret.id;
    ConfirmDelete::Deletion deletion = [alive, folder, secret](ProgressCallback report) {
        return runDeletion(alive, folder, secret, std::move(report));
    };
    const std::optional<Result<QString>> result = co_await openDeleteSecretDialog(
        AppContext::currentContext(), secret.meta.label, std::move(deletion), alive.data());
    if (!result)
        co_return false;
    if (result->hasError()) {
        showBanner(result->error());
        co_return std::nullopt;
    }
    if (!alive)
        co_return std::nullopt;
    reloadCounts(*alive);
    alive->documents().onDeleteSecret(location, SecretDeleteEvent{secretId});
    co_return true;
}

QCoro::Task<bool> archiveSecret(User &user, QString location, Summary folder, SecretData secret) {
    QPointer<User> alive(&user);
    // Kept as a closure so that the lookups and checks run under the guard in guardedRelocation.
    // The user is tested first because the archive folder is read from it.
    std::function<Relocation()> prepare = [alive, folder, secret] {
        if (!alive)
            throw std::runtime_error("the account was signed out");
        const std::optional<Summary> archive = alive->folders().archive();
        if (!archive)
            throw std::logic_error("the account has no archive folder");
        if (!secret.id)
            throw std::invalid_argument("the secret to archive has no id");
        const QUuid secretId = *secret.id;
        Relocation r;
        r.heading = AppContext::intl().archiving(secret.meta.label);
        r.start = [folder, secretId](AccountUser &account) {
            return account.archiveSecret(folder, secretId);
        };
        r.assumedFolderId = archive->id;
        r.toast = AppContext::intl().movedToArchive();
        return r;
    };
    const bool done = co_await guardedRelocation(alive, location, secret, prepare);
    co_return done;
}

QCoro::Task<bool> unarchiveSecret(User &user, QString location, Summary folder, SecretData secret) {
    QPointer<User> alive(&user);
    // Needs no test of the user: only folder and secret are used here, and runStream tests the
    // user before it opens the stream.
    std::function<Relocation()> prepare = [folder, secret] {
        if (!secret.id)
            throw std::invalid_argument("the secret to restore has no id");
        const QUuid secretId = *secret.id;
        const SecretMeta meta = secret.meta;
        Relocation r;
        r.heading = AppContext::intl().unarchiving(secret.meta.label);
        r.start = [folder, secretId, meta](AccountUser &account) {
            return account.unarchiveSecret(folder, secretId, meta);
        };
        r.assumedFolderId = folder.id;
        r.folderFromCore = true;
        r.comesBack = true;
        r.toast = AppContext::intl().restoredFromArchive();
        return r;
    };
    const bool done = co_await guardedRelocation(alive, location, secret, prepare);
    co_return done;
}

QCoro::Task<bool> moveSecret(User &user, QString location, Summary source, Summary destination,
                             SecretData secret) {
    QPointer<User> alive(&user);
    std::function<Relocation()> prepare = [source, destination, secret] {
        if (!secret.id)
            throw std::invalid_argument("the secret to move has no id");
        const QUuid secretId = *secret.id;
        Relocation r;
        // The same words in every language, as the core library's own
        // messages are.
        r.heading = QStringLiteral("Moving ") + secret.meta.label + QStringLiteral("...");
        r.start = [source, destination, secretId](AccountUser &account) {
            return account.moveSecret(source, destination, secretId);
        };
        r.assumedFolderId = destination.id;
        // The whole name is lower-cased for the toast, so a folder "Team Docs" is shown as "team
        // docs".
        r.toast = AppContext::intl().secretMoved(destination.name.toLower());
        return r;
    };
    const bool done = co_await guardedRelocation(alive, location, secret, prepare);
    co_return done;
}

// Sorts the paths into files to store, paths to name as skipped and paths to pass over. Dropping a
// readable a.txt, a directory and a vanished b.txt creates one secret and then throws a message
// naming b.txt.
QCoro::Task<void> uploadFiles(User *user, QString location, Summary folder, QStringList paths) {
    QPointer<User> alive(user);
    if (!alive)
        co_return;
    const bool favorite = location.startsWith(QStringLiteral("/favorites"));
    const QString now = lastUpdatedNow();
    std::vector<NewSecret> secrets;
    QStringList skipped;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        // A path that went away or cannot be read since the drop is left
        // out and named; the rest still become secrets.
        if (!info.exists()) {
            skipped << info.fileName();
            continue;
        }
        // Has to follow the existence test: isFile is also false for a vanished path, which would
        // then be passed over without being named. What is left here are directories and other
        // entries that are no files.
        if (!info.isFile())
            continue;
        if (!info.isReadable()) {
            skipped << info.fileName();
            continue;
        }
        NewSecret pair;
        // The path can change between the tests above and this read. NotRegularFile is passed over
        // like a directory; another failure adds the name to the skipped ones.
        try {
            pair.secret = getFileSecret(path, UserData{});
        } catch (const NotRegularFile &) {
            continue;
        } catch (...) {
            skipped << info.fileName();
            continue;
        }
        pair.meta.kind = SecretType::file;
        pair.meta.flags = 0;
        pair.meta.label = info.fileName();
        pair.meta.lastUpdated = now;
        pair.meta.favorite = favorite;
        secrets.push_back(std::move(pair));
    }
    if (!secrets.empty()) {
        // Failures go back to the drop zone, which shows them once it has
        // brought the page up to date (that navigation would hide a banner
        // shown now).
        co_await runCreate(alive, location, folder, std::move(secrets), false, {}, false);
    }
    // Checked last, so that the readable files are stored before this exception leaves. A failure
    // of the overlay leaves earlier, with its own message.
    if (!skipped.isEmpty())
        throw std::runtime_error(AppContext::intl()
                                     .droppedFilesSkipped(skipped.join(QStringLiteral(", ")))
                                     .toStdString());
}
