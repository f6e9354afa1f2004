#include "PairingShots.h"

#include "Shot.h"

#include "dialogs/PairOffer.h"
#include "dialogs/PairOfferDialog.h"
#include "ffi/Subscription.h"
#include "ffi/api/pairing/PairingAccept.h"
#include "ffi/api/user/AccountUser.h"
#include "forms/FileFormCell.h"
#include "forms/FileImportForm.h"
#include "helpers/FileDialogs.h"
#include "model/AppModel.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"
#include "model/user/User.h"
#include "navigation/AppContext.h"
#include "navigation/RootNavigator.h"
#include "onboarding/dialogs/ImportAccountDialog.h"
#include "onboarding/dialogs/PairAcceptDialog.h"
#include "onboarding/dialogs/RestoreAccountDialog.h"

#include <QAbstractButton>
#include <QCoro/QCoroFuture>
#include <QDir>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Answers every open dialog with the one archive.
class ArchiveFileDialogs : public FileDialogs {
public:
    explicit ArchiveFileDialogs(QString path) : _path(std::move(path)) {}
    QCoro::Task<std::optional<QString>> openFile(QWidget *, QString, QStringList) override {
        co_return _path;
    }
    QCoro::Task<QStringList> openFiles(QWidget *, QString, QStringList) override {
        co_return QStringList{_path};
    }
    QCoro::Task<std::optional<QString>> saveFile(QWidget *, QString, QString) override {
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> chooseDirectory(QWidget *, QString) override {
        co_return std::nullopt;
    }

private:
    QString _path;
};

// The archive read as one of an account this device does not hold, so that
// the import shows its review rather than the sign-in notice.
class ForeignArchiveCalls : public CoreCalls {
public:
    QFuture<Inventory> restoreArchiveInventory(const QByteArray &bytes) override {
        return CoreCalls::restoreArchiveInventory(bytes).then([](Inventory inventory) {
            inventory.exists = false;
            inventory.existingName.clear();
            return inventory;
        });
    }
};

QString scratch(const QString &name) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::TempLocation) +
                           QStringLiteral("/tvm-shot");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

template <typename T = QAbstractButton> T *control(const QString &key) {
    return RootNavigator::main()->window()->findChild<T *>(key);
}

// As a tap on the radio tile does.
void chooseDesktop() {
    if (auto *tile = control<QWidget>(QStringLiteral("device-type:desktop")))
        QMetaObject::invokeMethod(tile, "tapped");
}

QCoro::Task<void> submitArchive() {
    if (auto *form = control<FileImportForm>(QStringLiteral("archiveRestoreForm"))) {
        co_await form->cell()->chooseFile();
        const bool read = co_await form->submit();
        Q_UNUSED(read)
    }
    co_await Shot::settle(500);
}

} // namespace

QCoro::Task<void> openArchiveDialog(QString which) {
    User *user = AppContext::user();
    if (!user)
        co_return;
    static ArchiveFileDialogs *files = nullptr;
    const QString path = scratch(QStringLiteral("archive.zip"));
    QFile::remove(path);
    const QString travel = QStringLiteral("Travel");
    QCoro::Task<Summary> creating = user->createFolder(travel);
    const Summary created = co_await std::move(creating);
    Q_UNUSED(created)
    QFuture<void> exported = user->account().exportArchiveFile(path);
    co_await exported;
    files = new ArchiveFileDialogs(path);
    if (which == QStringLiteral("restore")) {
        detached(
            [](User *user) -> QCoro::Task<void> {
                std::optional<Result<RestoreArchiveState>> closed =
                    co_await openRestoreAccountDialog(*user, files);
                Q_UNUSED(closed)
            }(user),
            QStringLiteral("restore dialog"));
    } else {
        static ForeignArchiveCalls foreign;
        CoreCalls::setInstance(&foreign);
        QCoro::Task<void> signingOut = AppContext::model().signOut(false);
        co_await std::move(signingOut);
        AppContext::go(QStringLiteral("/accounts/new/import"));
        co_await Shot::settle(300);
        detached(openImportAccountDialog(files), QStringLiteral("import dialog"));
    }
    co_await Shot::settle(400);
    co_await submitArchive();
}

QCoro::Task<void> openPairDialog(QString which) {
    if (which == QStringLiteral("accept")) {
        if (AppContext::user()) {
            QCoro::Task<void> signingOut = AppContext::model().signOut(false);
            co_await std::move(signingOut);
        }
        AppContext::go(QStringLiteral("/accounts/new/connect"));
        co_await Shot::settle(300);
        detached(openPairAcceptDialog(), QStringLiteral("pair accept"));
        co_await Shot::settle(400);
        chooseDesktop();
        if (auto *next = control<QPushButton>(QStringLiteral("pair-accept:submit")))
            next->click();
        co_await Shot::settle(400);
        co_return;
    }
    User *user = AppContext::user();
    if (!user)
        co_return;
    const QString server = scratch(QStringLiteral("server"));
    QDir().mkpath(server);
    const QString url = QUrl::fromLocalFile(server).toString();
    QCoro::Task<void> adding = user->addServer(url);
    co_await std::move(adding);
    detached(openPairOfferDialog(), QStringLiteral("pair offer"));
    co_await Shot::settle(400);
    chooseDesktop();
    if (auto *next = control<QPushButton>(QStringLiteral("pair-offer:submit")))
        next->click();
    co_await Shot::settle(1500);
    if (which != QStringLiteral("confirm"))
        co_return;
    // A device takes the link (an accept of this very program): the offer
    // shows the pairing's code and the joining device, and waits.
    auto *offer = RootNavigator::main()->window()->findChild<PairOffer *>();
    if (!offer || !offer->pairingUrl())
        co_return;
    static std::shared_ptr<PairingAccept> joining;
    static std::optional<Subscription> listening;
    joining = CoreCalls::instance().newPairingAccept();
    listening = joining->startPairingAccept(PairUrl_ShareUrl{*offer->pairingUrl()})
                    .listen([](const AcceptEvent &) {}, [](std::exception_ptr) {});
    co_await Shot::settle(3000);
}
