#include "ReportShots.h"

#include "DeviceProcess.h"

#include "controls/SlideReveal.h"
#include "ffi/Subscription.h"
#include "ffi/api/types/FileProgressEvent.h"
#include "ffi/api/types/OfferEvent.h"
#include "ffi/api/types/PairUrl.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/user/AccountUser.h"
#include "model/DataFolder.h"
#include "model/user/User.h"
#include "navigation/RootNavigator.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QVariantAnimation>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Waits, with the event loop running, until `done` holds or `ms` pass.
QCoro::Task<bool> waitUntil(std::function<bool()> done, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > ms)
            co_return false;
        co_await QCoro::sleepFor(20ms);
    }
    co_return true;
}

// The device program's next line that holds `word`, the event loop running
// meanwhile.
QCoro::Task<std::optional<QString>> lineWith(DeviceProcess &device, QString word, int ms) {
    QElapsedTimer clock;
    clock.start();
    const auto wanted = [&word](const QString &line) { return line.contains(word); };
    while (clock.elapsed() < ms) {
        if (std::optional<QString> line = device.waitFor(wanted, 10))
            co_return line;
        co_await QCoro::sleepFor(20ms);
    }
    co_return std::nullopt;
}

QStringList filesUnder(const QString &folder) {
    QStringList paths;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths << files.next();
    return paths;
}

} // namespace

QCoro::Task<std::optional<QString>> addSecondDevice(User &user, QString serverUrl) {
    const QString documents = QDir::home().filePath(QStringLiteral("laptop"));
    QDir().mkpath(documents);
    DeviceProcess device(QStringLiteral(TVM_DEVICE_PROGRAM), documents,
                         QStringLiteral(R"({"platform":"linux","name":"laptop"})"));
    if (!device.start()) {
        qWarning("second device: %s", qPrintable(device.lastError()));
        co_return std::nullopt;
    }
    auto events = std::make_shared<std::vector<OfferEvent>>();
    Subscription offer =
        user.account()
            .startPairingOffer(PairUrl(PairUrl_ServerOriginUrl{serverUrl}))
            .listen([events](const OfferEvent &event) { events->push_back(event); },
                    [](std::exception_ptr) {}, [] {});
    QCoro::Task<bool> offered = waitUntil([events] { return !events->empty(); }, 20000);
    const bool answered = co_await std::move(offered);
    const OfferEvent_PairingUrl *link =
        answered ? events->front().as<OfferEvent_PairingUrl>() : nullptr;
    if (!link) {
        qWarning("second device: the offer gave no pairing link");
        co_return std::nullopt;
    }
    device.send(QStringLiteral("accept ") + link->field0);
    // The keys are handed over only once the code shown on both devices is
    // confirmed here, as the person would.
    QCoro::Task<bool> asking = waitUntil(
        [events] {
            return std::any_of(events->begin(), events->end(), [](const OfferEvent &event) {
                return event.as<OfferEvent_Confirm>() || event.as<OfferEvent_Error>();
            });
        },
        60000);
    co_await std::move(asking);
    const auto asked = std::find_if(events->begin(), events->end(), [](const OfferEvent &event) {
        return event.as<OfferEvent_Confirm>() != nullptr;
    });
    if (asked == events->end()) {
        qWarning("second device: the offer asked for no confirmation");
        co_return std::nullopt;
    }
    try {
        QFuture<void> confirming =
            user.account().confirmPairingOffer(asked->as<OfferEvent_Confirm>()->code);
        co_await std::move(confirming);
    } catch (const std::exception &error) {
        qWarning("second device: the code was not confirmed: %s", error.what());
        co_return std::nullopt;
    }
    QCoro::Task<std::optional<QString>> accepting =
        lineWith(device, QStringLiteral(" accept"), 60000);
    const std::optional<QString> accepted = co_await std::move(accepting);
    if (!accepted || !accepted->startsWith(QStringLiteral("ok accept"))) {
        qWarning("second device: %s", qPrintable(accepted.value_or(QStringLiteral("no answer"))));
        co_return std::nullopt;
    }
    QCoro::Task<bool> finishing = waitUntil(
        [events] {
            return !events->empty() && (events->back().as<OfferEvent_Finished>() ||
                                        events->back().as<OfferEvent_Error>());
        },
        30000);
    co_await std::move(finishing);
    const auto *finished = events->back().as<OfferEvent_Finished>();
    device.quit();
    QCoro::Task<void> listing = user.listDevices();
    co_await std::move(listing);
    if (!finished) {
        qWarning("second device: the offer did not finish");
        co_return std::nullopt;
    }
    co_return finished->field0.publicId;
}

QCoro::Task<void> storeCorruptFile(User &user) {
    const QString source = QDir::home().filePath(QStringLiteral("photo.jpg"));
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            co_return;
        file.write(QByteArray(48 * 1024, 'p'));
    }
    const QString data = DataFolder::location();
    const QStringList before = filesUnder(data);
    auto stored = std::make_shared<bool>(false);
    CoreStream<FileProgressEvent> creating = user.account().createSecret(
        user.folders().findDefaultSummary(),
        SecretMeta{.kind = SecretType::file, .label = QStringLiteral("Passport scan"),
                   .lastUpdated = QStringLiteral("2024-03-05T14:07:09.000Z")},
        Secret_File{.name = QStringLiteral("photo.jpg"),
                    .mime = QStringLiteral("image/jpeg"),
                    .checksum = QByteArray(32, '\0'),
                    .path = source});
    Subscription listening =
        creating.listen([](const FileProgressEvent &) {}, {}, [stored] { *stored = true; });
    QCoro::Task<bool> storing = waitUntil([stored] { return *stored; }, 20000);
    co_await std::move(storing);
    for (const QString &path : filesUnder(data)) {
        if (before.contains(path) || !path.contains(QStringLiteral("/files/")))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadWrite))
            continue;
        QByteArray bytes = file.readAll();
        if (bytes.isEmpty())
            continue;
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5A);
        file.seek(0);
        file.write(bytes);
    }
    QCoro::Task<void> counting = user.loadDocumentCount();
    co_await std::move(counting);
}

QCoro::Task<void> checkFiles() {
    QWidget *window = RootNavigator::main()->window();
    QCoro::Task<bool> loading = waitUntil(
        [window] {
            return window->findChild<QPushButton *>(QStringLiteral("integrity:check-files")) !=
                   nullptr;
        },
        20000);
    if (!co_await std::move(loading))
        co_return;
    window->findChild<QPushButton *>(QStringLiteral("integrity:check-files"))->click();
    QCoro::Task<bool> checking = waitUntil(
        [window] {
            return window->findChild<QWidget *>(QStringLiteral("integrity:failed")) ||
                   window->findChild<QWidget *>(QStringLiteral("integrity:success"));
        },
        30000);
    co_await std::move(checking);
}

QCoro::Task<void> serverStatusLoaded() {
    QWidget *window = RootNavigator::main()->window();
    QCoro::Task<bool> loading = waitUntil(
        [window] {
            const auto indicators =
                window->findChildren<QWidget *>(QStringLiteral("account-status:loading"));
            const auto reveals = window->findChildren<SlideReveal *>();
            return std::none_of(indicators.begin(), indicators.end(),
                                [](QWidget *indicator) { return indicator->isVisible(); }) &&
                   std::none_of(reveals.begin(), reveals.end(), [](SlideReveal *reveal) {
                       return reveal->animation()->state() == QAbstractAnimation::Running;
                   });
        },
        30000);
    co_await std::move(loading);
}
