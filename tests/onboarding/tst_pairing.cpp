// Device pairing: the offer and accept dialogs in the window, against a
// recording accept handle where the core library's answers are staged, and
// desktop to desktop through a directory server with the second device in a
// program of its own (one core application per process).

#include "AppModelFixture.h"
#include "DeviceProcess.h"
#include "OnboardingWindow.h"
#include "WidgetTestSupport.h"
#include "fakes/FakeCoreStream.h"

#include "colors/TextStyles.h"
#include "controls/AnimationSwitch.h"
#include "controls/QrCodeView.h"
#include "controls/QrPicture.h"
#include "dialogs/PairOffer.h"
#include "dialogs/PairOfferConfirm.h"
#include "dialogs/PairOfferDialog.h"
#include "dialogs/PairingCodeView.h"
#include "ffi/api/pairing/PairingAccept.h"
#include "forms/UrlForm.h"
#include "helpers/AppClipboard.h"
#include "icons/ElidedLabel.h"
#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/AccountNotifier.h"
#include "model/CoreCalls.h"
#include "model/Detached.h"
#include "model/build/PackageData.h"
#include "model/user/Devices.h"
#include "model/user/User.h"
#include "onboarding/dialogs/PairAccept.h"
#include "onboarding/dialogs/PairAcceptDialog.h"
#include "onboarding/dialogs/PairAcceptFlows.h"
#include "onboarding/dialogs/PairAcceptPreloader.h"

#include "TestSupport.h"
#include "corelib_abi.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#define ZX_USE_UTF8
#include <ZXing/ReadBarcode.h>

#include "TestEntries.h"

namespace tst_pairing {

using tvmtest::byKey;
using tvmtest::finish;
using tvmtest::OnboardingWindow;

namespace {

const QString validLink = QStringLiteral("data:application/test;base64,bGluaw==");
// The device program reads its commands by words: no spaces.
const QString devicePassword = QStringLiteral("pw-alice-0");

// One accepting side as the test stages it: the URL it was started with,
// the events the test sends, and how often it was stopped.
class FakePairingAccept : public PairingAccept {
public:
    FakeCoreStream<AcceptEvent> events;
    std::optional<PairUrl> started;
    int stops = 0;

    CoreStream<AcceptEvent> startPairingAccept(const PairUrl &url) override {
        started = url;
        return events.stream();
    }
    QFuture<void> stopPairingAccept() override {
        ++stops;
        return QtFuture::makeReadyFuture();
    }
};

// Every new accept handle is a recording one; only validLink is a pairing
// link.
class PairingCalls : public CoreCalls {
public:
    std::vector<std::shared_ptr<FakePairingAccept>> made;

    std::shared_ptr<PairingAccept> newPairingAccept() override {
        made.push_back(std::make_shared<FakePairingAccept>());
        return made.back();
    }
    bool validatePairUrl(const QString &url) override { return url == validLink; }
};

QString fileServer(const QTemporaryDir &root, const QString &name = QStringLiteral("server")) {
    const QString path = root.filePath(name);
    QDir().mkpath(path);
    return QUrl::fromLocalFile(path).toString();
}

// The next line of the program for which `wanted` holds, while the window's
// event loop keeps running.
std::optional<QString> awaitLine(DeviceProcess &device,
                                 const std::function<bool(const QString &)> &wanted, int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (std::optional<QString> line = device.waitFor(wanted, 10))
            return line;
        QTest::qWait(20);
    }
    return std::nullopt;
}

bool answerOf(const QString &line, const QString &command) {
    return line.startsWith(QStringLiteral("ok ") + command) ||
           line.startsWith(QStringLiteral("error ") + command);
}

QString decodedQrCode(const QImage &picture) {
    const QImage image = picture.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(image.constBits(), image.width(), image.height(),
                                ZXing::ImageFormat::Lum, int(image.bytesPerLine()));
    const ZXing::Result result =
        ZXing::ReadBarcode(view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::QRCode));
    return result.isValid() ? QString::fromStdString(result.text()) : QString();
}

} // namespace

class PairingTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<AppLocalizationsScope> _catalogue;
    PairingCalls _calls;

    std::unique_ptr<DeviceProcess> launch(const QTemporaryDir &root, const QString &name) {
        const QString documents = root.filePath(name);
        QDir().mkpath(documents);
        auto device = std::make_unique<DeviceProcess>(
            QStringLiteral(TVM_DEVICE_PROGRAM), documents,
            QStringLiteral(R"({"platform":"linux","name":"%1"})").arg(name));
        if (!device->start())
            qWarning("the device program did not start: %s", qPrintable(device->lastError()));
        return device;
    }

    // The window signed in with a directory server; the offer dialog open.
    PairOfferDialog *openOffer(OnboardingWindow &w, const QStringList &servers) {
        finish(w.f.model->signUp(QStringLiteral("Alice"), devicePassword, false));
        w.go(QStringLiteral("/all-secrets"));
        for (const QString &server : servers)
            finish(w.f.model->user()->addServer(server));
        detached(openPairOfferDialog(), QStringLiteral("test offer"));
        if (!QTest::qWaitFor([&w] { return w.shown("pair-offer-dialog") != nullptr; }, 10000))
            return nullptr;
        return static_cast<PairOfferDialog *>(w.shown("pair-offer-dialog"));
    }

    // Bob signed up in the program, with `server` added: the account's
    // address, or nothing.
    static QString signUpWith(DeviceProcess &device, const QString &server) {
        const DeviceProcess::Answer signedUp =
            device.run(QStringLiteral("signup Bob ") + devicePassword);
        if (!signedUp.ok || !device.run(QStringLiteral("server ") + server).ok)
            return {};
        return signedUp.text;
    }

    // The program's offer on `server`: the link it shows, or nothing.
    static std::optional<QString> offerFrom(DeviceProcess &device, const QString &server) {
        device.send(QStringLiteral("offer ") + server);
        const std::optional<QString> offered = awaitLine(
            device,
            [](const QString &line) {
                return line.startsWith("link ") || line.startsWith("error offer");
            },
            30000);
        if (!offered || !offered->startsWith("link "))
            return std::nullopt;
        return offered->mid(5);
    }

    // The window joins the account through `link` as a desktop: true once it
    // shows the account's first page.
    bool joinInWindow(OnboardingWindow &w, const QString &link, const QString &address) {
        PairAcceptDialog *dialog = openAccept(w);
        if (!dialog)
            return false;
        QTest::mouseClick(w.shown("device-type:desktop"), Qt::LeftButton);
        dialog->submitButton()->click();
        w.type("url-input", link);
        dialog->submitButton()->click();
        const QString first = QStringLiteral("/accounts/%1?configurePreferences=1").arg(address);
        return QTest::qWaitFor([&] { return w.location() == first; }, 60000);
    }

    PairAcceptDialog *openAccept(OnboardingWindow &w) {
        detached(openPairAcceptDialog(), QStringLiteral("test accept"));
        if (!QTest::qWaitFor([&w] { return w.shown("pair-accept-dialog") != nullptr; }, 10000))
            return nullptr;
        return static_cast<PairAcceptDialog *>(w.shown("pair-accept-dialog"));
    }

private slots:
    void initTestCase() {
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        PackageData::instance().initialize(tvmtest::testPackage());
        finish(tvmtest::initialiseBridge());
        AnimationSwitch::setEnabled(false);
    }
    void cleanup() {
        CoreCalls::setInstance(nullptr);
        _calls.made.clear();
    }

    // ----- the offer -----

    void offerButtonLabels_data() {
        QTest::addColumn<int>("servers");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("one server") << 1 << QStringList{"Next"};
        QTest::newRow("two servers") << 2 << QStringList{"Next", "Next"};
    }
    void offerButtonLabels() {
        QFETCH(int, servers);
        QFETCH(QStringList, labels);
        QTemporaryDir root;
        QStringList urls;
        for (int n = 0; n < servers; ++n)
            urls << fileServer(root, QStringLiteral("server%1").arg(n));
        OnboardingWindow w;
        PairOfferDialog *dialog = openOffer(w, urls);
        QVERIFY(dialog);
        QStringList seen;
        for (int step = 0; step < labels.size(); ++step) {
            seen << dialog->submitButton()->text();
            dialog->submitButton()->click();
        }
        QCOMPARE(seen, labels);
        QTRY_VERIFY(dialog->offer());
        QCOMPARE(dialog->server().url, urls.first());
        // While the offer runs nothing but Cancel ends it.
        QVERIFY(dialog->submitButton()->isHidden());
        w.button("dialog-cancel")->click();
        QTRY_VERIFY(!w.shown("pair-offer-dialog"));
    }

    // The code is drawn twice the size of a title, whose size is set in
    // pixels: no font of "-2 points" and its warning.
    void theCodeIsDrawnLargeWithoutAFontWarning() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("Point size <= 0")));
        PairingCodeView view(QStringLiteral("Compare"), QStringLiteral("042917"),
                             QStringLiteral("code"));
        view.show();
        const QFont font = byKey<QLabel>(&view, "code")->font();
        QCOMPARE(font.pixelSize(), 2 * TextStyles::titleMedium().pixelSize());
    }

    // Two devices compare the code, each in its own language: it is drawn
    // left to right in every one, in a right-to-left window exactly as in a
    // left-to-right one, on the offering side and on the accepting side.
    void theCodeReadsLeftToRightInEveryLanguage_data() {
        QTest::addColumn<QString>("side");
        QTest::newRow("offer") << QStringLiteral("pair-offer:code");
        QTest::newRow("accept") << QStringLiteral("pair-accept:code");
    }
    void theCodeReadsLeftToRightInEveryLanguage() {
        QFETCH(QString, side);
        const auto restore = qScopeGuard([] {
            QGuiApplication::setLayoutDirection(Qt::LeftToRight);
            QLocale::setDefault(QLocale(QLocale::English));
        });
        const auto drawn = [&side](QLocale::Language language) {
            const QLocale locale(language);
            QLocale::setDefault(locale);
            QGuiApplication::setLayoutDirection(locale.textDirection());
            QWidget host;
            auto *column = new QVBoxLayout(&host);
            const QString code = QStringLiteral("512152");
            if (side == QStringLiteral("pair-offer:code"))
                column->addWidget(new PairOfferConfirm(
                    code, JoinedDevice{TrustedDevice{}, QStringLiteral("Laptop"), true}, &host));
            else
                column->addWidget(
                    new PairAcceptPreloader(QStringLiteral("Waiting"), std::nullopt, code, &host));
            host.resize(500, 400);
            host.show();
            if (!QTest::qWaitForWindowExposed(&host))
                return QImage();
            QWidget *label = byKey<QWidget>(&host, side);
            QImage image(label->size(), QImage::Format_ARGB32);
            image.fill(Qt::white);
            label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            // The digits alone: the label may stand a pixel apart in a
            // mirrored row.
            QRect ink;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != qRgb(255, 255, 255))
                        ink |= QRect(x, y, 1, 1);
            return image.copy(ink);
        };
        const QImage english = drawn(QLocale::English);
        const QImage arabic = drawn(QLocale::Arabic);
        QVERIFY(!english.isNull());
        QCOMPARE(arabic.size(), english.size());
        QVERIFY(arabic == english);
    }

    // ----- the accept, against staged answers -----

    void desktopLinkFlow() {
        CoreCalls::setInstance(&_calls);
        OnboardingWindow w;
        PairAcceptDialog *dialog = openAccept(w);
        QVERIFY(dialog);
        QVERIFY(w.shown("accept-choose-device-message"));
        QTest::mouseClick(w.shown("device-type:desktop"), Qt::LeftButton);
        QCOMPARE(dialog->submitButton()->text(), "Next");
        dialog->submitButton()->click();
        QTRY_VERIFY(w.shown("text-flow"));
        QCOMPARE(dialog->submitButton()->text(), "Next");

        // A link the core library refuses: the field's error, nothing starts.
        w.type("url-input", "data:not-a-link");
        dialog->submitButton()->click();
        QTRY_COMPARE(dialog->flow()->form()->errors().value("url"),
                     std::optional<QString>("is invalid format"));
        QVERIFY(_calls.made.empty() || !_calls.made.front()->started);

        // Enter in the field takes a valid link as the button would.
        w.type("url-input", validLink);
        QTest::keyClick(w.shown("url-input"), Qt::Key_Return);
        // The accept runs: this side waits, and only Cancel stops it.
        QTRY_VERIFY(dialog->submitButton()->isHidden());
        QVERIFY(w.shown("dialog-cancel"));
        QTRY_VERIFY(!_calls.made.empty() && _calls.made.back()->started);
        FakePairingAccept &first = *_calls.made.back();
        QCOMPARE(*first.started, PairUrl(PairUrl_ShareUrl{validLink}));

        // The fetch names the account shortened.
        first.events.event(AcceptEvent_Fetch{"0x0123456789abcdef0123456789"});
        auto *accept = dialog->flow()->accept();
        QTRY_COMPARE(accept->loadingMessage(),
                     QStringLiteral("Fetching account \u20680x012...56789\u2069..."));

        // The server asks for a login: asked here, tried on a fresh handle,
        // and kept nowhere.
        first.events.event(AcceptEvent_CredentialsNeeded{"https://dav.example.org/"});
        QTRY_VERIFY(w.shown("pair-accept:login"));
        // The address in the sentence is isolated: in a right-to-left
        // sentence its "/" stays at its end.
        QVERIFY(w.button<QLabel>("pair-accept:login-notice")
                    ->text()
                    .contains(QStringLiteral("\u2068https://dav.example.org/\u2069")));
        w.type("pair-accept:login-user", "ann");
        w.type("pair-accept:login-password", "s3cret");
        w.button("pair-accept:login-submit")->click();
        QTRY_COMPARE(_calls.made.size(), size_t(2));
        QCOMPARE(first.stops, 1);
        FakePairingAccept &second = *_calls.made.back();
        QTRY_VERIFY(second.started);
        QCOMPARE(*second.started, PairUrl(PairUrl_WithLogin{validLink, "ann", "s3cret"}));
        QVERIFY(!textOf(*second.started).contains("s3cret"));

        // An error event stays in the dialog until it closes.
        second.events.event(AcceptEvent_Error{"The pairing link has expired."});
        QTRY_VERIFY(w.shown("pair-accept:error"));
        QCOMPARE(accept->error(), std::optional<QString>("The pairing link has expired."));
        w.button("dialog-cancel")->click();
        QTRY_VERIFY(!w.shown("pair-accept-dialog"));
        QTRY_COMPARE(second.stops, 1);
    }

    // A pairing failure the core library names is shown in the window's
    // language.
    void acceptFailuresSpeakTheWindowsLanguage_data() {
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("expected");
        const std::unique_ptr<AppLocalizations> ja = lookupAppLocalizations("ja");
        QTest::newRow("link not valid") << CORELIB_PAIRING_LINK_INVALID << ja->pairingLinkInvalid();
        QTest::newRow("link expired") << CORELIB_PAIRING_LINK_EXPIRED << ja->pairingLinkExpired();
        QTest::newRow("link used") << CORELIB_PAIRING_LINK_USED << ja->pairingLinkUsed();
        QTest::newRow("stopped") << CORELIB_PAIRING_STOPPED_BY_OTHER << ja->pairingStoppedByOther();
        QTest::newRow("ended") << CORELIB_PAIRING_ENDED_BY_OTHER << ja->pairingEndedByOther();
        QTest::newRow("account already here")
            << CORELIB_ACCOUNT_ALREADY_HERE << ja->pairingAccountAlreadyHere();
        QTest::newRow("revoked") << CORELIB_DEVICE_REVOKED << ja->deviceRevokedByOther();
        // Any other sentence is the core library's own.
        QTest::newRow("unnamed failure") << "The server answered 507."
                                         << "The server answered 507.";
    }
    void acceptFailuresSpeakTheWindowsLanguage() {
        QFETCH(QString, sentence);
        QFETCH(QString, expected);
        _catalogue->setChosenLanguage(QStringLiteral("ja"));
        const auto english =
            qScopeGuard([this] { _catalogue->setChosenLanguage(QStringLiteral("en")); });
        CoreCalls::setInstance(&_calls);
        OnboardingWindow w;
        PairAcceptDialog *dialog = openAccept(w);
        QVERIFY(dialog);
        QTest::mouseClick(w.shown("device-type:desktop"), Qt::LeftButton);
        dialog->submitButton()->click();
        w.type("url-input", validLink);
        dialog->submitButton()->click();
        QTRY_VERIFY(!_calls.made.empty() && _calls.made.back()->started);
        _calls.made.back()->events.event(AcceptEvent_Error{sentence});
        QTRY_VERIFY(w.shown("pair-accept:error"));
        QCOMPARE(dialog->flow()->accept()->error(), std::optional<QString>(expected));
        w.button("dialog-cancel")->click();
        QTRY_VERIFY(!w.shown("pair-accept-dialog"));
    }

    // Enter in the login's password field sends the login as its button
    // does. The form goes with it and the focus falls to Cancel, which the
    // same key, passed on by the field, must not press: the dialog and the
    // pairing it runs stay.
    void loginSentWithEnterKeepsThePairing() {
        CoreCalls::setInstance(&_calls);
        OnboardingWindow w;
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        PairAcceptDialog *dialog = openAccept(w);
        QVERIFY(dialog);
        QTest::mouseClick(w.shown("device-type:desktop"), Qt::LeftButton);
        dialog->submitButton()->click();
        w.type("url-input", validLink);
        dialog->submitButton()->click();
        QTRY_VERIFY(!_calls.made.empty() && _calls.made.back()->started);
        FakePairingAccept &first = *_calls.made.back();
        first.events.event(AcceptEvent_CredentialsNeeded{"https://dav.example.org/"});
        QTRY_VERIFY(w.shown("pair-accept:login"));
        auto *user = w.button<QLineEdit>("pair-accept:login-user");
        QTRY_VERIFY(user->hasFocus());
        QTest::keyClicks(user, "ann");
        QTest::keyClick(user, Qt::Key_Tab);
        auto *password = w.button<QLineEdit>("pair-accept:login-password");
        QTRY_VERIFY(password->hasFocus());
        QTest::keyClicks(password, "s3cret");
        QTest::keyClick(password, Qt::Key_Return);
        // A press of Cancel would show it held down at once.
        auto *cancel = w.button("dialog-cancel");
        QVERIFY(cancel);
        QVERIFY(!cancel->isDown());
        QTRY_COMPARE(_calls.made.size(), size_t(2));
        FakePairingAccept &second = *_calls.made.back();
        QTRY_VERIFY(second.started);
        QCOMPARE(*second.started, PairUrl(PairUrl_WithLogin{validLink, "ann", "s3cret"}));
        QVERIFY(w.shown("pair-accept-dialog"));
        QCOMPARE(second.stops, 0);
        // Nor does a second Enter, from wherever the focus went.
        QVERIFY(QApplication::focusWidget() != cancel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::qWait(50);
        QVERIFY(w.shown("pair-accept-dialog"));
        QCOMPARE(second.stops, 0);
    }

    void mobileServerFlow() {
        CoreCalls::setInstance(&_calls);
        OnboardingWindow w;
        PairAcceptDialog *dialog = openAccept(w);
        QVERIFY(dialog);
        dialog->submitButton()->click();
        QTRY_VERIFY(w.shown("inverted-flow"));
        // Mobile is the first choice; the server's address comes next.
        QCOMPARE(dialog->submitButton()->text(), "Next");
        QTemporaryDir root;
        const QString server = fileServer(root);
        w.type("url-input", server);
        dialog->submitButton()->click();
        QTRY_VERIFY(!_calls.made.empty() && _calls.made.back()->started);
        QVERIFY(dialog->submitButton()->isHidden());
        FakePairingAccept &accept = *_calls.made.back();
        QCOMPARE(*accept.started, PairUrl(PairUrl_ServerOriginUrl{server}));
        accept.events.event(AcceptEvent_PairingUrl{validLink});
        QTRY_VERIFY(w.shown("pair-accept:qr-code"));
        auto *code = static_cast<QrCodeView *>(w.shown("pair-accept:qr-code"));
        QTRY_VERIFY(!code->image().isNull());
        QCOMPARE(decodedQrCode(code->image()), validLink);
        // The devices have met: the pairing's code replaces the QR code and
        // stays while the other device's person compares it.
        accept.events.event(AcceptEvent_Code{"042917"});
        QTRY_VERIFY(w.shown("pair-accept:code"));
        QCOMPARE(w.button<QLabel>("pair-accept:code")->text(), "042 917");
        QVERIFY(!w.shown("pair-accept:qr-code"));
        QCOMPARE(dialog->flow()->accept()->code(), std::optional<QString>("042917"));
        QCOMPARE(dialog->flow()->accept()->loadingMessage(),
                 "Waiting for the other device to confirm the code...");
        // No "Done" ends the pairing half-way: Cancel closes the dialog
        // while the code shows, and stops the accept.
        QVERIFY(dialog->submitButton()->isHidden());
        w.button("dialog-cancel")->click();
        QTRY_VERIFY(!w.shown("pair-accept-dialog"));
        QTRY_COMPARE(accept.stops, 1);
    }

    // ----- desktop to desktop, through a directory server -----

    void theWindowOffersAndTheProgramJoins() {
        QTemporaryDir root;
        const QString server = fileServer(root);
        std::unique_ptr<DeviceProcess> device = launch(root, QStringLiteral("laptop"));
        QVERIFY(device->isRunning());
        OnboardingWindow w;
        PairOfferDialog *dialog = openOffer(w, {server});
        QVERIFY(dialog);
        QTest::mouseClick(w.shown("device-type:desktop"), Qt::LeftButton);
        dialog->submitButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("selected-server"), 20000);
        QCOMPARE(byKey<ElidedLabel>(w.shown("selected-server"), "selected-server:url")->text(),
                 server);
        // The tap copies the link, not the server shown.
        QTest::mouseClick(w.shown("selected-server"), Qt::LeftButton);
        const QString link = AppClipboard::instance().getText();
        QCOMPARE(link, *dialog->offer()->pairingUrl());
        QVERIFY(link.startsWith("data:"));

        device->send(QStringLiteral("accept ") + link);
        // Both sides show one code; the window names the joining device by
        // its own name beside its public id, and waits for the person.
        const std::optional<QString> shown = awaitLine(
            *device,
            [](const QString &line) {
                return line.startsWith("code ") || answerOf(line, "accept");
            },
            60000);
        QVERIFY(shown && shown->startsWith("code "));
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("pair-offer:code"), 30000);
        QCOMPARE(w.button<QLabel>("pair-offer:code")->text().remove(u' '), shown->mid(5));
        QCOMPARE(w.button<QLabel>("pair-offer:joining-name")->text(), "laptop");
        QVERIFY(!w.button<QLabel>("pair-offer:joining-id")->text().isEmpty());
        QVERIFY(!dialog->offer()->isConfirmed());
        QCOMPARE(w.f.model->user()->devices().list().size(), size_t(1));
        // Beside "The codes match" only Cancel: no "Done" that would end
        // the pairing without saying so.
        QVERIFY(dialog->submitButton()->isHidden());
        QVERIFY(w.shown("dialog-cancel"));
        w.button("pair-offer:confirm")->click();
        const std::optional<QString> accepted = awaitLine(
            *device, [](const QString &line) { return answerOf(line, "accept"); }, 60000);
        QVERIFY(accepted);
        QVERIFY2(accepted->startsWith("ok accept "), qPrintable(*accepted));
        const QString address = w.f.model->user()->address();
        QCOMPARE(accepted->mid(10), address);

        // The window says the device is in and names it, with a revoke at
        // hand.
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("pair-offer:joined"), 30000);
        QCOMPARE(w.button<QLabel>("pair-offer:connected")->text(), "Device connected");
        QCOMPARE(byKey<QLabel>(w.shown("pair-offer:joined"), "pair-offer:joined-name")->text(),
                 "laptop");
        QCOMPARE(byKey<QLabel>(w.shown("pair-offer:joined"), "pair-offer:joined-kind")->text(),
                 "Desktop or laptop");
        QVERIFY(w.shown("pair-offer:revoke"));
        // The person approved it by its code: no warning to revoke a device
        // one did not connect; the pairing is over, so "Done" and no Cancel.
        QVERIFY(!w.shown("pair-offer:joined-notice"));
        QVERIFY(!dialog->submitButton()->isHidden());
        QCOMPARE(dialog->submitButton()->text(), "Done");
        QVERIFY(!w.shown("dialog-cancel"));
        QCOMPARE(w.f.model->user()->devices().list().size(), size_t(2));
        const QString joinedId =
            byKey<QLabel>(w.shown("pair-offer:joined"), "pair-offer:joined-id")->text();
        QVERIFY(!joinedId.isEmpty());

        // The program holds the account and trusts both devices.
        QVERIFY(device->run(QStringLiteral("signin %1 %2").arg(address, devicePassword)).ok);
        const DeviceProcess::Answer devices = device->run(QStringLiteral("devices"));
        QVERIFY2(devices.ok, qPrintable(devices.text));
        QVERIFY(devices.lines.contains(QStringLiteral("device ") + joinedId));
        dialog->submitButton()->click();
        QTRY_VERIFY(!w.shown("pair-offer-dialog"));
        device->quit();
    }

    void theProgramOffersAndTheWindowJoins() {
        QTemporaryDir root;
        const QString server = fileServer(root);
        std::unique_ptr<DeviceProcess> device = launch(root, QStringLiteral("desk"));
        const QString address = signUpWith(*device, server);
        QVERIFY(!address.isEmpty());
        const std::optional<QString> link = offerFrom(*device, server);
        QVERIFY(link);

        OnboardingWindow w;
        QVERIFY(joinInWindow(w, *link, address));
        QVERIFY(!w.shown("pair-accept-dialog"));
        const QList<AccountInfo> &accounts = w.f.model->accounts().list();
        QVERIFY(std::any_of(accounts.begin(), accounts.end(), [&](const AccountInfo &account) {
            return account.address == address;
        }));
        // The program was shown the code and confirmed it before it handed over.
        const std::optional<QString> code = awaitLine(
            *device, [](const QString &line) { return line.startsWith("code "); }, 30000);
        QVERIFY(code && code->mid(5).size() == 6);
        QVERIFY(awaitLine(
                    *device, [](const QString &line) { return answerOf(line, "offer"); }, 30000)
                    .value_or(QString())
                    .startsWith("ok offer"));
        device->quit();
    }

    // The offering device syncs with a second server: the window's new
    // account gets the pairing's server only, and the second is named to
    // the person to add.
    void theOfferingDevicesOtherServersAreOfferedNotAdded() {
        QTemporaryDir root;
        const QString server = fileServer(root);
        const QString second = fileServer(root, QStringLiteral("second"));
        std::unique_ptr<DeviceProcess> device = launch(root, QStringLiteral("desk"));
        const DeviceProcess::Answer signedUp =
            device->run(QStringLiteral("signup Bob ") + devicePassword);
        QVERIFY2(signedUp.ok, qPrintable(signedUp.text));
        const QString address = signedUp.text;
        QVERIFY(device->run(QStringLiteral("server ") + server).ok);
        QVERIFY(device->run(QStringLiteral("server ") + second).ok);
        const std::optional<QString> link = offerFrom(*device, server);
        QVERIFY(link);

        OnboardingWindow w;
        QVERIFY(joinInWindow(w, *link, address));
        QWidget *toast = w.window.findChild<QWidget *>(QStringLiteral("toast:success"));
        QVERIFY(toast);
        const QString told = byKey<QLabel>(toast, QStringLiteral("message:text"))->text();
        QVERIFY2(told.contains(second) && !told.contains(server + QLatin1Char(',')),
                 qPrintable(told));
        QVERIFY(told.startsWith("Connected to account, sign in required."));

        finish(w.f.model->signIn(address, devicePassword, false));
        const std::vector<Origin> &servers = w.f.model->user()->servers().list();
        QCOMPARE(servers.size(), size_t(1));
        QCOMPARE(servers.front().url, server);
        QVERIFY(awaitLine(
                    *device, [](const QString &line) { return answerOf(line, "offer"); }, 30000)
                    .value_or(QString())
                    .startsWith("ok offer"));
        device->quit();
    }

    // The window's device, revoked by the other device and not synced since,
    // offers the account: it is refused before any link is shown, in the
    // person's language, and no device joins.
    void aRevokedDeviceIsRefusedAtOnceInItsLanguage() {
        QTemporaryDir root;
        const QString server = fileServer(root);
        std::unique_ptr<DeviceProcess> device = launch(root, QStringLiteral("desk"));
        const QString address = signUpWith(*device, server);
        QVERIFY(!address.isEmpty());
        const std::optional<QString> link = offerFrom(*device, server);
        QVERIFY(link);

        OnboardingWindow w;
        QVERIFY(joinInWindow(w, *link, address));
        QVERIFY(awaitLine(
                    *device, [](const QString &line) { return answerOf(line, "offer"); }, 30000)
                    .value_or(QString())
                    .startsWith("ok offer"));
        finish(w.f.model->signIn(address, devicePassword, false));
        const QString mine = w.f.model->user()->currentDevice().publicId;
        QVERIFY(device->run(QStringLiteral("revoke ") + mine).ok);
        QVERIFY(device->run(QStringLiteral("sync")).ok);

        _catalogue->setChosenLanguage(QStringLiteral("ar"));
        const auto english =
            qScopeGuard([this] { _catalogue->setChosenLanguage(QStringLiteral("en")); });
        w.go(QStringLiteral("/all-secrets"));
        detached(openPairOfferDialog(), QStringLiteral("test offer"));
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("pair-offer-dialog"), 10000);
        auto *dialog = static_cast<PairOfferDialog *>(w.shown("pair-offer-dialog"));
        QTest::mouseClick(w.shown("device-type:desktop"), Qt::LeftButton);
        dialog->submitButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("pair-offer:error"), 30000);
        QVERIFY(dialog->offer() && !dialog->offer()->pairingUrl());
        const QList<QLabel *> said = w.shown("pair-offer:error")->findChildren<QLabel *>();
        const QString revoked = _catalogue->localizations().deviceRevokedByOther();
        QVERIFY(revoked != QStringLiteral(CORELIB_DEVICE_REVOKED));
        QVERIFY(std::any_of(said.begin(), said.end(),
                            [&](const QLabel *label) { return label->text() == revoked; }));
        QVERIFY(std::none_of(said.begin(), said.end(), [](const QLabel *label) {
            return label->text().contains(QStringLiteral("revoked"));
        }));
        w.button("dialog-cancel")->click();
        QTRY_VERIFY(!w.shown("pair-offer-dialog"));

        // Once this device knows it was revoked, the dialog says so at once,
        // before any kind of device is chosen, with only Cancel.
        const SyncResult synced = finish(w.f.model->user()->syncAll(false));
        Q_UNUSED(synced)
        detached(openPairOfferDialog(), QStringLiteral("test offer"));
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("pair-offer:revoked"), 10000);
        auto *again = static_cast<PairOfferDialog *>(w.shown("pair-offer-dialog"));
        QVERIFY(!w.shown("device-type:desktop"));
        QVERIFY(again->submitButton()->isHidden());
        const QList<QLabel *> told = w.shown("pair-offer:revoked")->findChildren<QLabel *>();
        QVERIFY(std::any_of(told.begin(), told.end(),
                            [&](const QLabel *label) { return label->text() == revoked; }));
        QVERIFY(!again->offer());
        w.button("dialog-cancel")->click();
        QTRY_VERIFY(!w.shown("pair-offer-dialog"));
        device->quit();
    }

    // The person sees the code and cancels instead: the joining device gets
    // nothing, and no device is trusted.
    void aCancelledConfirmationHandsNothingOver_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Cancel") << false;
        QTest::newRow("Escape on the code") << true;
    }
    void aCancelledConfirmationHandsNothingOver() {
        QFETCH(bool, escape);
        QTemporaryDir root;
        const QString server = fileServer(root);
        std::unique_ptr<DeviceProcess> device = launch(root, QStringLiteral("stranger"));
        OnboardingWindow w;
        PairOfferDialog *dialog = openOffer(w, {server});
        QVERIFY(dialog);
        QTest::mouseClick(w.shown("device-type:desktop"), Qt::LeftButton);
        dialog->submitButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(dialog->offer() && dialog->offer()->pairingUrl(), 20000);
        device->send(QStringLiteral("accept ") + *dialog->offer()->pairingUrl());
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("pair-offer:confirm"), 30000);
        if (escape) {
            w.shown("pair-offer:confirm")->setFocus();
            QTRY_VERIFY(w.shown("pair-offer:confirm")->hasFocus());
            QTest::keyClick(w.shown("pair-offer:confirm"), Qt::Key_Escape);
        } else {
            w.button("dialog-cancel")->click();
        }
        QTRY_VERIFY(!w.shown("pair-offer-dialog"));
        const std::optional<QString> accepted = awaitLine(
            *device, [](const QString &line) { return answerOf(line, "accept"); }, 60000);
        QVERIFY(accepted);
        QVERIFY2(accepted->startsWith("error accept"), qPrintable(*accepted));
        QCOMPARE(w.f.model->user()->devices().list().size(), size_t(1));
        device->quit();
    }

    // Tab on the kind step follows what is drawn: the two kinds, then the
    // action row in reading order, Cancel before Next; Shift+Tab goes back.
    void theKindStepTabsAsDrawn() {
        QTemporaryDir root;
        const QString server = fileServer(root);
        OnboardingWindow w;
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        PairOfferDialog *dialog = openOffer(w, {server});
        QVERIFY(dialog);
        QWidget *mobile = w.shown("device-type:mobile");
        QWidget *desktop = w.shown("device-type:desktop");
        QWidget *cancel = w.shown("dialog-cancel");
        QWidget *next = dialog->submitButton();
        QVERIFY(mobile && desktop && cancel && next);
        QVERIFY(cancel->mapToGlobal(QPoint()).x() < next->mapToGlobal(QPoint()).x());
        const auto focusedIn = [](const QWidget *control) {
            QWidget *focus = QApplication::focusWidget();
            return focus && (focus == control || control->isAncestorOf(focus));
        };
        QTRY_VERIFY(focusedIn(mobile));
        const QList<QWidget *> drawn{mobile, desktop, cancel, next, mobile};
        for (qsizetype stop = 1; stop < drawn.size(); ++stop) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY2(focusedIn(drawn.at(stop)), qPrintable(QString::number(stop)));
        }
        for (qsizetype stop = drawn.size() - 2; stop >= 0; --stop) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
            QVERIFY2(focusedIn(drawn.at(stop)), qPrintable(QString::number(stop)));
        }
        w.button("dialog-cancel")->click();
        QTRY_VERIFY(!w.shown("pair-offer-dialog"));
    }

    // The desktop's link box takes the focus and copies by keyboard; its
    // label is in the window's language.
    void theLinkCopiesByKeyboard_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("key");
        QTest::newRow("English, Space") << "en" << int(Qt::Key_Space);
        QTest::newRow("Japanese, Enter") << "ja" << int(Qt::Key_Return);
    }
    void theLinkCopiesByKeyboard() {
        QFETCH(QString, language);
        QFETCH(int, key);
        _catalogue->setChosenLanguage(language);
        const auto english =
            qScopeGuard([this] { _catalogue->setChosenLanguage(QStringLiteral("en")); });
        QTemporaryDir root;
        const QString server = fileServer(root);
        OnboardingWindow w;
        w.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        PairOfferDialog *dialog = openOffer(w, {server});
        QVERIFY(dialog);
        QTest::mouseClick(w.shown("device-type:desktop"), Qt::LeftButton);
        dialog->submitButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("selected-server"), 20000);
        QWidget *box = w.shown("selected-server");
        const std::unique_ptr<AppLocalizations> texts = lookupAppLocalizations(language);
        QVERIFY(!box->findChildren<QLabel *>(QString()).isEmpty());
        QCOMPARE(box->findChildren<QLabel *>().front()->text(), texts->serverTitle());
        AppClipboard::instance().setText(QString());
        // Tab reaches it from the dialog's first control.
        dialog->setFocus(Qt::OtherFocusReason);
        for (int presses = 0; presses < 40 && QApplication::focusWidget() != box; ++presses)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), box);
        QTest::keyClick(box, Qt::Key(key));
        QTRY_COMPARE(AppClipboard::instance().getText(), *dialog->offer()->pairingUrl());
        w.button("dialog-cancel")->click();
        QTRY_VERIFY(!w.shown("pair-offer-dialog"));
    }

    // The phone's code fits its dialog whole, quiet zone and corner squares
    // in view, and reads back to the link from what the window shows.
    void theQrCodeFitsItsDialog_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("767 px") << 767 << 700;
        QTest::newRow("1250 px") << 1250 << 800;
    }
    void theQrCodeFitsItsDialog() {
        QFETCH(int, width);
        QFETCH(int, height);
        QTemporaryDir root;
        const QString server = fileServer(root);
        OnboardingWindow w;
        w.window.resize(width, height);
        PairOfferDialog *dialog = openOffer(w, {server});
        QVERIFY(dialog);
        dialog->submitButton()->click(); // a mobile
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("pair-offer:qr-code"), 20000);
        auto *code = static_cast<QrCodeView *>(w.shown("pair-offer:qr-code"));
        QTRY_VERIFY(!code->image().isNull());
        QrPicture *picture = code->picture();
        QTRY_VERIFY(picture->isVisible() && !picture->pictureRect().isEmpty());
        // The dialog grows around the code once it arrives: what is checked
        // is the window as it stands once that has settled.
        const auto shownRect = [&] {
            return QRect(picture->mapTo(&w.window, picture->pictureRect().topLeft()),
                         picture->pictureRect().size());
        };
        const auto readBack = [&] {
            return decodedQrCode(w.window.grab(shownRect()).toImage());
        };
        QTRY_COMPARE(readBack(), *dialog->offer()->pairingUrl());
        const QRect shown = shownRect();
        // Nothing of it is cut by the dialog, its scroll area or the window.
        QCOMPARE(picture->visibleRegion().intersected(picture->pictureRect()),
                 QRegion(picture->pictureRect()));
        QVERIFY2(QRect(QPoint(), w.window.size()).contains(shown),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())));
        QVERIFY(shown.width() >= QrPicture::minimumSide);
        w.button("dialog-cancel")->click();
        QTRY_VERIFY(!w.shown("pair-offer-dialog"));
    }

    void aClosedOfferTakesNoOne() {
        QTemporaryDir root;
        const QString server = fileServer(root);
        std::unique_ptr<DeviceProcess> device = launch(root, QStringLiteral("late"));
        OnboardingWindow w;
        PairOfferDialog *dialog = openOffer(w, {server});
        QVERIFY(dialog);
        // A mobile joins by the QR code: it holds the pairing link.
        dialog->submitButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.shown("pair-offer:qr-code"), 20000);
        auto *code = static_cast<QrCodeView *>(w.shown("pair-offer:qr-code"));
        QTRY_VERIFY(!code->image().isNull());
        const QString link = *dialog->offer()->pairingUrl();
        QCOMPARE(decodedQrCode(code->image()), link);

        w.button("dialog-cancel")->click();
        QTRY_VERIFY(!w.shown("pair-offer-dialog"));
        device->send(QStringLiteral("accept ") + link);
        const std::optional<QString> accepted = awaitLine(
            *device, [](const QString &line) { return answerOf(line, "accept"); }, 60000);
        QVERIFY(accepted);
        QVERIFY2(accepted->startsWith("error accept"), qPrintable(*accepted));
        QCOMPARE(w.f.model->user()->devices().list().size(), size_t(1));
        device->quit();
    }
};

TVM_TEST_ENTRY {
    QApplication app(argc, argv);
    PairingTest pairing;
    return QTest::qExec(&pairing, argc, argv);
}

} // namespace tst_pairing

#include "tst_pairing.moc"
