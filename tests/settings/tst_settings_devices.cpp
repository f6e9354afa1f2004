// The device pages and the account report: the real core library in a
// signed-in window, a second device in the device program paired through a
// directory server, and the recording account where the test feeds the
// integrity streams.

#include "DeviceProcess.h"
#include "RoutedWindow.h"
#include "SettingsWindow.h"

#include "fakes/FakeAccountUser.h"

#include "controls/Alert.h"
#include "controls/AnimationSwitch.h"
#include "controls/LabeledSwitch.h"
#include "controls/WrappedText.h"
#include "corelib_abi.h"
#include "dialogs/PairOffer.h"
#include "dialogs/PairOfferDialog.h"
#include "ffi/CoreLibError.h"
#include "ffi/Subscription.h"
#include "ffi/api/pairing/PairingAcceptImpl.h"
#include "ffi/api/types/AcceptEvent.h"
#include "ffi/api/types/AccountUsage.h"
#include "ffi/api/types/FileIntegrityEvent.h"
#include "ffi/api/types/FileProgressEvent.h"
#include "ffi/api/types/FolderIntegrityEvent.h"
#include "ffi/api/types/Secret.h"
#include "ffi/api/user/AccountUser.h"
#include "helpers/AppClipboard.h"
#include "helpers/FormatBytes.h"
#include "icons/AssetImage.h"
#include "icons/ElidedLabel.h"
#include "icons/GlyphIcon.h"
#include "icons/MonoSmallText.h"
#include "l10n/AppLocalizations.h"
#include "l10n/AppLocalizationsScope.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/UserScope.h"
#include "model/build/PackageData.h"
#include "model/user/User.h"
#include "navigation/AccountServersRoute.h"
#include "navigation/AppContext.h"
#include "settings/PageSetting.h"
#include "settings/account/devices/AccountManageDevices.h"
#include "settings/account/devices/DeviceTexts.h"
#include "settings/account/devices/KeyRenewalNotice.h"
#include "settings/account/devices/ManageDevice.h"
#include "settings/account/report/IntegrityChecks.h"
#include "settings/account/servers/ServerStatus.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "SecretsCounted.h"
#include "TestEntries.h"

namespace tst_settings_devices {

using tvmtest::byKey;
using tvmtest::finish;
using tvmtest::SettingsWindow;

namespace {

const QString devicesPage = QStringLiteral("/settings/account/devices");
const QString reportPage = QStringLiteral("/settings/account/manage/report");

// A device program of its own folder under the root, named as given.
DeviceProcess deviceIn(const QTemporaryDir &root, const QString &name) {
    QDir().mkpath(root.filePath(name));
    return DeviceProcess(QStringLiteral(TVM_DEVICE_PROGRAM), root.filePath(name),
                         QStringLiteral(R"({"platform":"linux","name":"%1"})").arg(name));
}

QString fileServer(const QTemporaryDir &root) {
    const QString path = root.filePath(QStringLiteral("server"));
    QDir().mkpath(path);
    return QUrl::fromLocalFile(path).toString();
}

QString labelText(QWidget *root, const QString &key) {
    QWidget *found = tvmtest::shown(root, key);
    if (auto *label = qobject_cast<QLabel *>(found))
        return label->text();
    if (auto *elided = qobject_cast<ElidedLabel *>(found))
        return elided->text();
    if (auto *wrapped = qobject_cast<WrappedText *>(found))
        return wrapped->text();
    return {};
}

// Every text shown under `root`, in the order of its children.
QStringList textsUnder(QWidget *root) {
    QStringList texts;
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        else if (auto *elided = qobject_cast<ElidedLabel *>(widget))
            texts << elided->text();
        else if (auto *wrapped = qobject_cast<WrappedText *>(widget))
            texts << wrapped->text();
    }
    return texts;
}

// The first shown widget under `root` that reaches past its edges (cut off
// by it), by its key or class; empty when everything lies within. Only the
// side edges count in a root that scrolls up and down.
QString cutOff(QWidget *root, Qt::Orientations edges = Qt::Horizontal | Qt::Vertical) {
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(root))
            continue;
        const QRect place(widget->mapTo(root, QPoint(0, 0)), widget->size());
        const bool across = place.left() >= 0 && place.right() <= root->rect().right();
        const bool down = place.top() >= 0 && place.bottom() <= root->rect().bottom();
        if (((edges & Qt::Horizontal) && !across) || ((edges & Qt::Vertical) && !down))
            return widget->objectName().isEmpty() ? widget->metaObject()->className()
                                                  : widget->objectName();
    }
    return {};
}

// The scroll area that shows the widget.
QScrollArea *scrollAreaOf(QWidget *widget) {
    for (QWidget *up = widget; up; up = up->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(up))
            return area;
    return nullptr;
}

// Rows of the device list by their control keys.
QStringList deviceRows(QWidget *root) {
    QStringList keys;
    for (PageSetting *row : root->findChildren<PageSetting *>()) {
        if (row->objectName().startsWith(QStringLiteral("device:")) && row->isVisible())
            keys << row->objectName();
    }
    keys.sort();
    return keys;
}

// An integrity view alone in a user scope over the recording account.
struct FakeReport {
    tvmtest::RoutedWindow window;
    std::shared_ptr<FakeAccountUser> fake =
        window.fixture.signInFake({QStringLiteral("0xa"), QStringLiteral("Alice")});
    User &user = *window.fixture.model->user();
    UserScope scope{&user};

    void show(QWidget *view) {
        scope.setChild(view);
        scope.resize(800, 300);
        scope.show();
    }
    FakeCoreStream<FolderIntegrityEvent> &folders() {
        return fake->feed<FolderIntegrityEvent>(QStringLiteral("startCheckAccountIntegrity"));
    }
    FakeCoreStream<FileIntegrityEvent> &files() {
        return fake->feed<FileIntegrityEvent>(QStringLiteral("startCheckFileIntegrity"));
    }
    size_t count(const char *method) const { return fake->callsTo(QLatin1String(method)).size(); }
};

QStringList filesUnder(const QString &folder) {
    QStringList paths;
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        paths << files.next();
    return paths;
}

AccountFileUsage fileUsage(UInt128 total) {
    AccountFileUsage usage;
    usage.totalSize = total;
    return usage;
}

ExternalFile aFile() {
    return ExternalFile{QStringLiteral("f1"), QStringLiteral("s1"), QStringLiteral("a.bin")};
}

// What a revoked device's page says the person can still do.
const QString connectAgain = QStringLiteral(
    "Your secrets stay on this device. To sync it again, connect it as a new device from a device "
    "of the account that is still trusted.");
const QString noDeviceLeft = QStringLiteral(
    "No other device of this account is still trusted. To sync again, export an archive of the "
    "account here, sign out and restore the archive from the start screen: it replaces the "
    "account on this device, which then syncs as a new device. From there, revoke the lost device "
    "and pair your other devices. Your secrets stay on this device.");
// Shown with either: a thief may have kept the servers' logins.
const QString serverLogin = QStringLiteral(
    "Whoever has a lost or stolen device of this account may still know each server's user name "
    "and password: changing them on every server shuts that person out.");

} // namespace

class SettingsDevicesTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SettingsWindow> _app;
    QObject _urls;

    std::unique_ptr<AppLocalizationsScope> _catalogue;

    // The signed-in window over the real core, built on first use (the
    // newest navigator is the main one).
    void signedIn() {
        if (!_app)
            _app = std::make_unique<SettingsWindow>(QStringLiteral("Devices"), QStringList{},
                                                    &_urls);
    }
    User &user() { return *_app->model->user(); }
    QWidget *find(const QString &key) { return _app->find(key); }
    // The device page's renewal notice has read the core library's answer.
    bool noticeRead() {
        QWidget *page = find("ManageDevice");
        auto *notice = page ? page->findChild<KeyRenewalNotice *>() : nullptr;
        return notice && notice->loaded();
    }
    // The signed-in account's header file as the core library keeps it.
    QByteArray headerBytes() {
        QDirIterator it(_app->dataFolder(), {QStringLiteral("header.json")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (QFileInfo(file).dir().dirName() == user().address() &&
                file.open(QIODevice::ReadOnly))
                return file.readAll();
        }
        return {};
    }

    // The file-check view in the report, started; the stream is the fake's.
    struct FileCheck {
        FakeReport report;
        IntegrityAndUsage *view = nullptr;
        explicit FileCheck(UInt128 total) {
            AccountFileUsage usage = fileUsage(total);
            User *user = &report.user;
            view = new IntegrityAndUsage(total, [user, usage](std::function<void()> onClose) {
                return new FileIntegrityCheck(*user, usage, std::move(onClose));
            });
            report.show(view);
        }
        void start() {
            QTest::mouseClick(tvmtest::shown(view, "integrity:check-files"), Qt::LeftButton);
        }
        QString percent() { return labelText(view, QStringLiteral("integrity:percent")); }
    };

private slots:
    void initTestCase() {
        AnimationSwitch::setEnabled(false);
        _catalogue = std::make_unique<AppLocalizationsScope>(QStringLiteral("en"), nullptr);
        finish(tvmtest::initialiseBridge());
        PackageData::instance().initialize(tvmtest::testPackage());
    }
    void cleanupTestCase() { _app.reset(); }
    void cleanup() {
        if (_app)
            SettingsWindow::clearMessages();
    }

    // ----- integrity streams, fed by the test -----

    void theFolderCheckStopsOnceWhenLeft() {
        FakeReport report;
        auto *check = new AccountIntegrityCheck(report.user, QStringLiteral("12 kB"));
        report.show(check);
        QCOMPARE(report.count("startCheckAccountIntegrity"), size_t(1));
        QVERIFY(tvmtest::shown(check, "integrity:folders-running"));
        report.folders().event(FolderIntegrityEvent_Failure{
            QStringLiteral("Work"), IntegrityFailure_Error{QStringLiteral("bad record")}});
        QCoreApplication::processEvents();
        // Failures wait for the end.
        QVERIFY(tvmtest::shown(check, "integrity:folders-running"));
        report.folders().event(FolderIntegrityEvent_Complete{});
        QTRY_VERIFY(tvmtest::shown(check, "integrity:failed"));
        QCOMPARE(labelText(check, "integrity:problems"), QStringLiteral("1 problems found"));
        QVERIFY(!tvmtest::shown(check, "integrity:close"));
        QCOMPARE(report.count("stopCheckAccountIntegrity"), size_t(0));
        FakeCoreStream<FolderIntegrityEvent> &stream = report.folders();
        delete check;
        QCOMPARE(report.count("stopCheckAccountIntegrity"), size_t(1));
        QVERIFY(!stream.listening());
    }

    void aFailingStreamShowsItsError_data() {
        QTest::addColumn<bool>("files");
        QTest::newRow("folders") << false;
        QTest::newRow("files") << true;
    }
    void aFailingStreamShowsItsError() {
        QFETCH(bool, files);
        if (!files) {
            FakeReport report;
            auto *check = new AccountIntegrityCheck(report.user, QStringLiteral("1 kB"));
            report.show(check);
            report.folders().error(QStringLiteral("The vault is locked."));
            QTRY_COMPARE(labelText(check, "integrity:stream-error-text"),
                         QStringLiteral("The vault is locked."));
            delete check;
            QCOMPARE(report.count("stopCheckAccountIntegrity"), size_t(1));
            return;
        }
        FileCheck check(UInt128(100));
        check.start();
        QTRY_VERIFY(tvmtest::shown(check.view, "integrity:files-running"));
        check.report.files().error(QStringLiteral("The vault is locked."));
        QTRY_COMPARE(labelText(check.view, "integrity:stream-error-text"),
                     QStringLiteral("The vault is locked."));
        QTest::mouseClick(tvmtest::shown(check.view, "integrity:close"), Qt::LeftButton);
        QTRY_VERIFY(tvmtest::shown(check.view, "integrity:check-files"));
        QVERIFY(check.report.count("stopCheckFileIntegrity") >= 1);
    }

    void fileProgressIsClampedAndRestarts() {
        FileCheck check(UInt128(1000));
        check.start();
        QTRY_COMPARE(check.percent(), QStringLiteral("0%"));
        check.report.files().event(FileIntegrityEvent_ReadFile{aFile(), 333});
        QTRY_COMPARE(check.percent(), QStringLiteral("33%"));
        check.report.files().event(FileIntegrityEvent_ReadFile{aFile(), 900});
        QTRY_COMPARE(check.percent(), QStringLiteral("100%"));

        // Cancel: back to the total; the check was asked to stop.
        QTest::mouseClick(tvmtest::shown(check.view, "integrity:cancel"), Qt::LeftButton);
        QTRY_VERIFY(tvmtest::shown(check.view, "integrity:check-files"));
        QVERIFY(!check.view->isChecking());
        QCOMPARE(labelText(check.view, "integrity:files-total"), QStringLiteral("1 kB"));
        QTRY_VERIFY(check.report.count("stopCheckFileIntegrity") >= 1);
        // A second press starts afresh from 0 %.
        check.start();
        QTRY_COMPARE(check.report.count("startCheckFileIntegrity"), size_t(2));
        QTRY_COMPARE(check.percent(), QStringLiteral("0%"));
    }

    void aZeroTotalStaysAtZero() {
        FileCheck check(UInt128(0));
        check.start();
        check.report.files().event(FileIntegrityEvent_ReadFile{aFile(), 500});
        QCoreApplication::processEvents();
        QTRY_COMPARE(check.percent(), QStringLiteral("0%"));
        check.report.files().event(FileIntegrityEvent_Complete{});
        QTRY_VERIFY(tvmtest::shown(check.view, "integrity:success"));
    }

    void aTotalPast64BitsIsShownSaturated() {
        FileCheck check(UInt128(1, 0));
        QCOMPARE(labelText(check.view, "integrity:files-total"), formatBytes(~uint64_t(0)));
        check.start();
        check.report.files().event(FileIntegrityEvent_ReadFile{aFile(), ~uint64_t(0)});
        QTRY_COMPARE(check.percent(), QStringLiteral("99%"));
    }

    void failureKinds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("icon");
        QTest::newRow("missing") << 0 << "File not found a/b/c" << 0xF804u;
        QTest::newRow("corrupted") << 1 << "Corrupt file a/b/c" << 0xF7F6u;
        QTest::newRow("error") << 2 << "disk on fire" << 0xF052u;
    }
    void failureKinds() {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(uint, icon);
        const IntegrityFailure failure =
            kind == 0   ? IntegrityFailure(IntegrityFailure_Missing{QStringLiteral("a/b/c")})
            : kind == 1 ? IntegrityFailure(IntegrityFailure_Corrupted{
                              QStringLiteral("a/b/c"), QStringLiteral("00"), QStringLiteral("11")})
                        : IntegrityFailure(IntegrityFailure_Error{QStringLiteral("disk on fire")});
        FileCheck check(UInt128(10));
        check.start();
        check.report.files().event(FileIntegrityEvent_Failure{aFile(), failure});
        check.report.files().event(FileIntegrityEvent_Complete{});
        QTRY_VERIFY(tvmtest::shown(check.view, "integrity:failed"));
        QVERIFY(tvmtest::shown(check.view, "integrity:close"));
        QWidget *row = tvmtest::shown(check.view, "integrity:failure");
        QCOMPARE(labelText(row, "integrity:failure-text"), text);
        QCOMPARE(uint(byKey<GlyphIcon>(row, "integrity:failure-icon")->codePoint()), icon);
        QCOMPARE(byKey<MonoSmallText>(row, "integrity:failure-subject")->text(),
                 QStringLiteral("f1/s1/a.bin"));
        QTest::mouseClick(tvmtest::shown(check.view, "integrity:close"), Qt::LeftButton);
        QTRY_VERIFY(tvmtest::shown(check.view, "integrity:check-files"));
    }

    // A path with nowhere to break a line (a digest) still fits a narrow
    // window: it breaks anywhere, in either direction.
    void aLongPathBreaksAnywhere_data() {
        QTest::addColumn<Qt::LayoutDirection>("direction");
        QTest::newRow("left to right") << Qt::LeftToRight;
        QTest::newRow("right to left") << Qt::RightToLeft;
    }
    void aLongPathBreaksAnywhere() {
        QFETCH(Qt::LayoutDirection, direction);
        const QString path =
            QStringLiteral("0123456789abcdef").repeated(12) + QStringLiteral("/photo.jpg");
        FileCheck check(UInt128(10));
        check.report.scope.setLayoutDirection(direction);
        check.start();
        check.report.files().event(FileIntegrityEvent_Failure{
            aFile(), IntegrityFailure_Corrupted{path, QStringLiteral("00"), QStringLiteral("11")}});
        check.report.files().event(FileIntegrityEvent_Complete{});
        QTRY_VERIFY(tvmtest::shown(check.view, "integrity:failed"));
        QWidget *row = tvmtest::shown(check.view, "integrity:failure");
        QVERIFY(row->fontMetrics().horizontalAdvance(path) > 767);
        QVERIFY(check.report.scope.minimumSizeHint().width() < 767);
        check.report.scope.resize(767, 400);
        QTRY_COMPARE(check.report.scope.width(), 767);
        QTRY_VERIFY(row->width() <= 767);
        auto *text = byKey<WrappedText>(row, "integrity:failure-text");
        QCOMPARE(text->text(), QStringLiteral("Corrupt file ") + path);
        QTRY_VERIFY(text->height() > 2 * text->fontMetrics().height());
    }

    // ----- devices (the window is built once the fakes' windows are gone) -----

    // A device that another device brought in after this one signed in is
    // listed when the page opens: the rows are the devices the core library
    // names now, not those read at sign-in.
    void theListShowsTheDevicesTheCoreNamesNow() {
        FakeReport window;
        const TrustedDevice first{{}, R"({"platform":"linux"})",
                                  QStringLiteral("2024-03-05T14:07:09Z"), QStringLiteral("pk-a")};
        const TrustedDevice brought{{}, R"({"platform":"linux"})",
                                    QStringLiteral("2024-03-06T09:00:00Z"), QStringLiteral("pk-b")};
        window.user.devices().setList({first});
        window.fake->answer("listTrustedDevices", std::vector<TrustedDevice>{first, brought});
        window.show(new AccountManageDevices(window.user));
        QTRY_COMPARE(deviceRows(&window.scope),
                     (QStringList{QStringLiteral("device:pk-a"), QStringLiteral("device:pk-b")}));
        // Its page finds it too.
        QCOMPARE(window.user.devices().list().size(), size_t(2));
    }

    // The keyboard reaches the own device's row from the page's first
    // control and opens its page with Enter; the rows, listed once the core
    // library answers, read before the control below them, both ways.
    void aDeviceRowOpensByKeyboard() {
        signedIn();
        const QString own = user().currentDevice().publicId;
        _app->openPage(devicesPage, QStringLiteral("device:") + own);
        QWidget *row = find(QStringLiteral("device:") + own);
        QVERIFY(row);
        _app->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_app->window));
        _app->window->setFocus(Qt::OtherFocusReason);
        for (int presses = 0; presses < 40 && QApplication::focusWidget() != row; ++presses)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : _app->window,
                            Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), row);
        const auto focused = [] {
            const QWidget *focus = QApplication::focusWidget();
            return focus ? focus->objectName() : QString();
        };
        QTest::keyClick(row, Qt::Key_Tab);
        QTRY_COMPARE(focused(), QStringLiteral("devices:manage-servers"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QTRY_COMPARE(focused(), row->objectName());
        QTest::keyClick(row, Qt::Key_Return);
        QTRY_COMPARE(AppContext::location(), devicesPage + u'/' + own);
        QTRY_VERIFY(find("ManageDevice"));
    }

    void theConnectButtonNeedsAServer() {
        signedIn();
        _app->goTo(devicesPage);
        QTRY_VERIFY(find("devices:list"));
        QVERIFY(find("devices:before-create-server"));
        QVERIFY(find("devices:manage-servers"));
        QVERIFY(!find("device:enroll"));
        // The own device is listed.
        QCOMPARE(deviceRows(find("AccountManageDevices")),
                 QStringList{QStringLiteral("device:") + user().currentDevice().publicId});
    }

    // Right to left, pages made afresh: a device row's chevron points the
    // way the page reads, and the device's Latin name sits beside its icon
    // at the leading edge rather than at the far side of the heading.
    void theDevicePagesReadRightToLeft() {
        signedIn();
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        const auto restore =
            qScopeGuard([] { QGuiApplication::setLayoutDirection(Qt::LeftToRight); });
        const QString own = user().currentDevice().publicId;
        _app->openPage(devicesPage, QStringLiteral("device:") + own);
        auto *row = qobject_cast<PageSetting *>(find(QStringLiteral("device:") + own));
        QVERIFY(row);
        auto *chevron = qobject_cast<GlyphIcon *>(row->trailing());
        QVERIFY(chevron);
        QCOMPARE(uint(chevron->codePoint()), 0xE5CBu);

        _app->openPage(devicesPage + u'/' + own, QStringLiteral("device:title"));
        QWidget *page = find("ManageDevice");
        auto *title = byKey<QLabel>(page, "device:title");
        QTRY_VERIFY(title->width() > 0);
        QVERIFY2(title->width() <= title->sizeHint().width(),
                 "the name is stretched across the heading");
        QVERIFY(title->mapTo(page, QPoint(0, 0)).x() > page->width() / 2);
    }

    void detailsAreIndentedInTheirMemberOrder_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("details");
        QTest::newRow("json") << R"({"platform":"linux","zeta":1,"alpha":{"b":true,"a":[1,"x"]}})"
                              << "{\n  \"platform\": \"linux\",\n  \"zeta\": 1,\n  \"alpha\": {\n"
                                 "    \"b\": true,\n    \"a\": [\n      1,\n      \"x\"\n    ]\n"
                                 "  }\n}";
        QTest::newRow("not json") << "<not json>" << "<not json>";
        QTest::newRow("array") << "[1,2]" << "[1,2]";
    }
    void detailsAreIndentedInTheirMemberOrder() {
        QFETCH(QString, description);
        QFETCH(QString, details);
        TrustedDevice device{{}, description, QStringLiteral("2024-03-05T14:07:09Z"),
                             QStringLiteral("pk")};
        DeviceDetails view(device, ParsedDevice::parse(description));
        view.show();
        QCOMPARE(view.detailsText(), details);
        auto *toggle = byKey<QPushButton>(&view, "device:toggle-details");
        QCOMPARE(toggle->text(), QStringLiteral("Show details"));
        QVERIFY(!tvmtest::shown(&view, "device:details-text"));
        toggle->click();
        QCOMPARE(toggle->text(), QStringLiteral("Hide details"));
        QCOMPARE(labelText(&view, "device:details-text"), details);
        QVERIFY(!labelText(&view, "device:created").isEmpty());
        // The clock image beside the time, in the details' grey.
        auto *clock = byKey<QLabel>(&view, "device:clock");
        QCOMPARE(clock->pixmap().deviceIndependentSize().toSize(), QSize(16, 16));
        const QImage drawn = clock->pixmap().toImage();
        const QImage shape = AssetImage::tinted(AssetImage::clock, Qt::black, 16,
                                                clock->pixmap().devicePixelRatio())
                                 .toImage();
        QCOMPARE(drawn.size(), shape.size());
        QPoint densest;
        for (int y = 0; y < shape.height(); ++y)
            for (int x = 0; x < shape.width(); ++x) {
                QCOMPARE(qAlpha(drawn.pixel(x, y)), qAlpha(shape.pixel(x, y)));
                if (qAlpha(drawn.pixel(x, y)) > qAlpha(drawn.pixel(densest)))
                    densest = QPoint(x, y);
            }
        QVERIFY(qAlpha(drawn.pixel(densest)) > 160);
        const QColor grey = drawn.pixelColor(densest);
        QVERIFY(qAbs(grey.red() - 0x71) + qAbs(grey.green() - 0x76) + qAbs(grey.blue() - 0x8B) <
                24);
    }

    // The device program joins the window's account through the offer that
    // "Connect device" opens on the device list; its public id, or empty.
    // The window's device pairs the laptop, and the laptop brings in the
    // desk over the server: both signed in and synced, the laptop quit, and
    // this device has read the desk, brought in by the laptop.
    // With `withheld`, the server loses the desk's own log before this
    // device reads it: the desk is known here only by the laptop's record of
    // it.
    void laptopBringsInTheDesk(const QString &server, DeviceProcess &laptop, DeviceProcess &desk,
                               QString &laptopId, QString &deskId, bool withheld = false) {
        QVERIFY2(laptop.start(), qPrintable(laptop.lastError()));
        laptopId = pairFromTheDeviceList(laptop);
        QVERIFY(!laptopId.isEmpty());
        const QString signIn =
            QStringLiteral("signin %1 %2").arg(user().address(), SettingsWindow::password);
        const DeviceProcess::Answer opened = laptop.run(signIn);
        QVERIFY2(opened.ok, qPrintable(opened.text));
        QVERIFY2(desk.start(), qPrintable(desk.lastError()));
        laptop.send(QStringLiteral("offer ") + server);
        const std::optional<QString> link = laptop.waitFor(
            [](const QString &line) {
                return line.startsWith(QLatin1String("link ")) ||
                       line.startsWith(QLatin1String("error"));
            },
            30000);
        QVERIFY2(link && link->startsWith(QLatin1String("link ")),
                 qPrintable(link.value_or(QString())));
        const DeviceProcess::Answer accepted = desk.run(QStringLiteral("accept ") + link->mid(5));
        QVERIFY2(accepted.ok, qPrintable(accepted.text));
        QVERIFY(laptop.waitFor(
            [](const QString &line) { return line.startsWith(QLatin1String("ok offer")); }, 30000));
        const DeviceProcess::Answer deskOpened = desk.run(signIn);
        QVERIFY2(deskOpened.ok, qPrintable(deskOpened.text));
        QVERIFY(desk.run(QStringLiteral("sync")).ok);
        laptop.quit();
        if (withheld) {
            desk.quit();
            const QString own = user().currentDevice().publicId;
            const QRegularExpression logName(QStringLiteral("^[0-9a-f]{32}$"));
            QDirIterator logs(QUrl(server).toLocalFile(), QDir::Dirs | QDir::NoDotAndDotDot,
                              QDirIterator::Subdirectories);
            QStringList gone;
            while (logs.hasNext()) {
                const QFileInfo log(logs.next());
                if (logName.match(log.fileName()).hasMatch() && log.fileName() != own &&
                    log.fileName() != laptopId)
                    gone << log.filePath();
            }
            QCOMPARE(gone.size(), qsizetype(1));
            deskId = QFileInfo(gone.front()).fileName();
            QVERIFY(QDir(gone.front()).removeRecursively());
        }

        finish(user().syncAll());
        finish(user().listDevices());
        QCOMPARE(user().devices().list().size(), size_t(withheld ? 2 : 3));
        if (withheld)
            return;
        for (const TrustedDevice &device : user().devices().list())
            if (device.publicId != laptopId && device.publicId != user().currentDevice().publicId)
                deskId = device.publicId;
        QVERIFY(!deskId.isEmpty());
    }

    QString pairFromTheDeviceList(DeviceProcess &device) {
        _app->goTo(devicesPage);
        if (!QTest::qWaitFor([this] { return find("device:enroll") != nullptr; }, 10000))
            return {};
        QTest::mouseClick(find("device:enroll"), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return find("pair-offer-dialog") != nullptr; }, 10000))
            return {};
        auto *dialog = static_cast<PairOfferDialog *>(find("pair-offer-dialog"));
        QTest::mouseClick(find("device-type:desktop"), Qt::LeftButton);
        dialog->submitButton()->click();
        if (!QTest::qWaitFor([dialog] { return dialog->offer() && dialog->offer()->pairingUrl(); },
                             20000))
            return {};
        device.send(QStringLiteral("accept ") + *dialog->offer()->pairingUrl());
        // Nothing is handed over before the person confirms the code.
        if (!QTest::qWaitFor([this] { return find("pair-offer:confirm") != nullptr; }, 60000) ||
            user().devices().list().size() != 1)
            return {};
        QTest::mouseClick(find("pair-offer:confirm"), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return find("pair-offer:joined") != nullptr; }, 60000))
            return {};
        const QString joinedId =
            byKey<QLabel>(find("pair-offer:joined"), "pair-offer:joined-id")->text();
        dialog->submitButton()->click();
        if (!QTest::qWaitFor([this] { return find("pair-offer-dialog") == nullptr; }, 10000))
            return {};
        return joinedId;
    }

    void pairedDeviceIsListedAndRevoked() {
        signedIn();
        QTemporaryDir root;
        const QString server = fileServer(root);
        finish(user().addServer(server));
        _app->goTo(devicesPage);
        QTRY_VERIFY(find("device:enroll"));
        QVERIFY(!find("devices:before-create-server"));

        // The second device joins through the offer that "Connect device" opens.
        QDir().mkpath(root.filePath("laptop"));
        DeviceProcess device(QStringLiteral(TVM_DEVICE_PROGRAM), root.filePath("laptop"),
                             QStringLiteral(R"({"platform":"linux","name":"laptop"})"));
        QVERIFY2(device.start(), qPrintable(device.lastError()));
        const QString joinedId = pairFromTheDeviceList(device);
        QVERIFY(!joinedId.isEmpty());

        const QString own = QStringLiteral("device:") + user().currentDevice().publicId;
        const QString other = QStringLiteral("device:") + joinedId;
        QStringList both{own, other};
        both.sort();
        QTRY_COMPARE(deviceRows(find("AccountManageDevices")), both);
        // The list marks this device with the chip of its own page; the
        // other row has none.
        QVERIFY(tvmtest::shown(find(own), "device:current"));
        QCOMPARE(labelText(find(own), "device:current"), QStringLiteral("Current device"));
        QVERIFY(!tvmtest::shown(find(other), "device:current"));

        // The own device: "Current device" and no revoke.
        _app->goTo(devicesPage + u'/' + user().currentDevice().publicId);
        QTRY_VERIFY(find("device:current"));
        QVERIFY(!find("device:revoke"));

        // The other: no chip; declining the revoke changes nothing.
        _app->goTo(devicesPage + u'/' + joinedId);
        QTRY_VERIFY(find("device:revoke"));
        QVERIFY(!find("device:current"));
        QCOMPARE(labelText(find("ManageDevice"), "device:title"), QStringLiteral("laptop"));
        // Told apart from any other "laptop" by its public id and join time.
        QCOMPARE(labelText(find("ManageDevice"), "device:public-id"), joinedId);
        QVERIFY(!labelText(find("ManageDevice"), "device:joined").isEmpty());
        QTest::mouseClick(find("device:revoke"), Qt::LeftButton);
        QTRY_VERIFY(find("dialog-cancel"));
        // The confirmation says what revoking does and does not do.
        QStringList asked;
        for (const QLabel *label : find("confirm-revoke-device")->findChildren<QLabel *>())
            asked << label->text();
        QVERIFY2(asked.join(u'\n').contains(
                     QStringLiteral("it does not erase what the device already holds")),
                 qPrintable(asked.join(u'|')));
        QTest::mouseClick(find("dialog-cancel"), Qt::LeftButton);
        QTRY_VERIFY(!find("dialog-cancel"));
        QCOMPARE(user().devices().list().size(), size_t(2));
        QCOMPARE(AppContext::location(), devicesPage + u'/' + joinedId);

        // Revoking, with the account's keys renewed as the dialog offers at
        // first: the toast, the account key wrapped anew in its header, then
        // the list without it.
        const QByteArray headerBefore = headerBytes();
        QVERIFY(!headerBefore.isEmpty());
        QTest::mouseClick(find("device:revoke"), Qt::LeftButton);
        QTRY_VERIFY(find("dialog-submit"));
        QVERIFY(byKey<LabeledSwitch>(find("confirm-revoke-device"), "revoke-device-renew-keys")
                    ->value());
        QTest::mouseClick(find("dialog-submit"), Qt::LeftButton);
        // The toast says the keys were renewed too.
        QTRY_COMPARE_WITH_TIMEOUT(_app->toastText(),
                                  QStringLiteral("Device revoked. The account's keys were renewed, "
                                                 "so it cannot read anything written from now "
                                                 "on."),
                                  20000);
        QVERIFY(headerBytes() != headerBefore);
        QTRY_COMPARE(AppContext::location(), devicesPage);
        QTRY_COMPARE(deviceRows(find("AccountManageDevices")), QStringList{own});
        QCOMPARE(user().devices().list().size(), size_t(1));

        // The laptop goes on alone: it learns it was revoked, and what it
        // writes then stays on it. Connected again from here, as a new
        // device, it brings that with it, and the drawer counts it.
        const QString signIn =
            QStringLiteral("signin %1 %2").arg(user().address(), SettingsWindow::password);
        finish(user().syncAll());
        QVERIFY(device.run(signIn).ok);
        QVERIFY(!device.run(QStringLiteral("sync")).ok);
        QVERIFY(device.run(QStringLiteral("create alone 1 1 0")).ok);
        QVERIFY(device.run(QStringLiteral("signout")).ok);
        const uint64_t counted = tvmtest::secretsCounted(user());
        const QString again = pairFromTheDeviceList(device);
        QVERIFY(!again.isEmpty());
        QVERIFY(again != joinedId);
        QTRY_COMPARE_WITH_TIMEOUT(tvmtest::secretsCounted(user()), counted + 1, 20000);
        // The account is left with this device alone, as the tests after
        // this one expect.
        for (const TrustedDevice &joined : user().devices().list())
            if (joined.publicId == again)
                finish(user().revokeDevice(joined));
        QCOMPARE(user().devices().list().size(), size_t(1));
        device.quit();
        finish(user().removeServer(server, false));
    }

    // ----- report -----

    void reportWithoutFilesOrServers() {
        signedIn();
        _app->goTo(reportPage);
        QTRY_VERIFY_WITH_TIMEOUT(find("report:folders"), 20000);
        QVERIFY(!find("report:files"));
        QVERIFY(!find("report:server-status"));
        // The folder check of a sound account passes.
        QTRY_VERIFY_WITH_TIMEOUT(find("integrity:folders-ok"), 20000);
        QVERIFY(!labelText(find("integrity:folders-ok"), "integrity:folders-total").isEmpty());
    }

    // A server of the account: the "Server status" block with its row,
    // headed by the server's name. A folder server's name is plain text:
    // only a web address opens in the browser.
    void theReportNamesEachServer() {
        signedIn();
        QTemporaryDir root;
        const QString server = fileServer(root);
        finish(user().addServer(server));
        finish(user().updateServer(Origin{QStringLiteral("Cellar"), server}));
        // Synced first: the change feed would copy the account there while the
        // page shows, and the page would read the server again, building its
        // rows anew.
        finish(user().syncServer(server));
        _app->goTo(QStringLiteral("/settings"));
        _app->goTo(reportPage);
        QTRY_VERIFY_WITH_TIMEOUT(find("report:server-status"), 20000);
        QWidget *block = find("report:server-status");
        QTRY_VERIFY_WITH_TIMEOUT(tvmtest::shown(block, QStringLiteral("server-status:") + server),
                                 20000);
        QWidget *row = tvmtest::shown(block, QStringLiteral("server-status:") + server);
        auto *name = byKey<ElidedLabel>(row, "server-status:link");
        QCOMPARE(name->text(), QStringLiteral("Cellar"));
        // Its comparison opened (it is open already while the account holds
        // changes of devices that never used this server), every group of it
        // lies within the block, none cut off under the first.
        auto *view = qobject_cast<ServerStatusView *>(row);
        QVERIFY(view);
        if (!view->expanded())
            QTest::mouseClick(byKey<QWidget>(view, "server-status:header"), Qt::LeftButton, {},
                              QPoint(2, 2));
        for (const char *group : {"diff:folders", "diff:system"})
            QTRY_VERIFY2(tvmtest::shown(view, QString::fromLatin1(group)), group);
        QTRY_COMPARE(cutOff(block), QString());
        // Closed and opened again, it still shows them all.
        QTest::mouseClick(byKey<QWidget>(view, "server-status:header"), Qt::LeftButton, {},
                          QPoint(2, 2));
        QTRY_VERIFY(!tvmtest::shown(view, "diff:system"));
        QTest::mouseClick(byKey<QWidget>(view, "server-status:header"), Qt::LeftButton, {},
                          QPoint(2, 2));
        QTRY_VERIFY(tvmtest::shown(view, "diff:system"));
        QTRY_COMPARE(cutOff(block), QString());
        finish(user().removeServer(server, false));
    }

    void aCorruptedFileIsReported() {
        signedIn();
        // A file secret in the default folder, stored by the core library.
        std::optional<Summary> folder;
        for (const Summary &summary : user().folders().list())
            if (summary.flags & 1)
                folder = summary;
        QVERIFY(folder);
        QTemporaryDir sources;
        const QString source = sources.filePath("photo.bin");
        {
            QFile file(source);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, 'p'));
        }
        const QStringList before = filesUnder(_app->dataFolder());
        bool stored = false;
        CoreStream<FileProgressEvent> creating = user().account().createSecret(
            *folder,
            SecretMeta{.kind = SecretType::file, .label = QStringLiteral("Photo"),
                       .lastUpdated = QStringLiteral("2024-03-05T14:07:09.000Z")},
            Secret_File{.name = QStringLiteral("photo.bin"),
                        .mime = QStringLiteral("application/octet-stream"),
                        .checksum = QByteArray(32, '\0'),
                        .path = source});
        Subscription listening = creating.listen([](const FileProgressEvent &) {}, {},
                                                 [&stored] { stored = true; });
        QTRY_VERIFY_WITH_TIMEOUT(stored, 20000);

        // Flip one byte of the stored (encrypted) file: the one file that
        // appeared under a "files" folder.
        QString storedFile;
        for (const QString &path : filesUnder(_app->dataFolder()))
            if (!before.contains(path) && path.contains(QStringLiteral("/files/")))
                storedFile = path;
        QVERIFY2(!storedFile.isEmpty(), "the stored file was not found");
        {
            QFile file(storedFile);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QByteArray bytes = file.readAll();
            bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x5A);
            file.seek(0);
            file.write(bytes);
        }

        _app->goTo(QStringLiteral("/settings"));
        _app->goTo(reportPage);
        QTRY_VERIFY_WITH_TIMEOUT(find("report:files"), 20000);
        QTest::mouseClick(find("integrity:check-files"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(find("integrity:failed"), 30000);
        QCOMPARE(labelText(find("integrity:failed"), "integrity:problems"),
                 QStringLiteral("1 problems found"));
        QWidget *failure = find("integrity:failure");
        const QString text = labelText(failure, "integrity:failure-text");
        QVERIFY2(text.startsWith(QStringLiteral("Corrupt file ")), qPrintable(text));
        const QString subject =
            byKey<MonoSmallText>(failure, "integrity:failure-subject")->text();
        QCOMPARE(subject.split(u'/').size(), 3);
        QVERIFY(!subject.split(u'/').contains(QString()));
        QVERIFY(subject.contains(QFileInfo(storedFile).fileName()) ||
                subject.contains(folder->id.toString(QUuid::WithoutBraces)));
        QTest::mouseClick(failure, Qt::LeftButton);
        QCOMPARE(AppClipboard::instance().getText(), text);
        QTRY_COMPARE(_app->toastText(), QStringLiteral("Copied to clipboard"));
        // The keyboard reaches the row with Tab from the close button above
        // it and copies as the click does.
        _app->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(_app->window));
        for (const QKeySequence &keys : {QKeySequence(Qt::Key_Space), QKeySequence(Qt::Key_Return),
                                         QKeySequence(QKeySequence::Copy)}) {
            QWidget *close = find("integrity:close");
            close->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(close->hasFocus());
            QTest::keyClick(close, Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), failure);
            AppClipboard::instance().setText(QString());
            QTest::keySequence(failure, keys);
            QCOMPARE(AppClipboard::instance().getText(), text);
        }

        // The stored file's path is longer than a narrow window is wide: it
        // breaks across lines, the page never wider than its viewport, in
        // either direction.
        const QSize size = _app->window->size();
        for (const Qt::LayoutDirection direction : {Qt::LeftToRight, Qt::RightToLeft}) {
            _app->window->setLayoutDirection(direction);
            _app->window->resize(767, 700);
            QScrollArea *area = scrollAreaOf(find("AccountManageReport"));
            QVERIFY(area);
            QTRY_VERIFY(area->widget()->width() <= area->viewport()->width());
            QCOMPARE(area->horizontalScrollBar()->maximum(), 0);
            QWidget *shownFailure = find("integrity:failure");
            QVERIFY(shownFailure->fontMetrics().horizontalAdvance(text) > area->width());
            QTRY_COMPARE(cutOff(area->viewport(), Qt::Horizontal), QString());
            QVERIFY(byKey<WrappedText>(shownFailure, "integrity:failure-text")->height() >
                    shownFailure->fontMetrics().height());
        }
        _app->window->setLayoutDirection(Qt::LeftToRight);
        _app->window->resize(size);
    }

    // ----- a revocation told, with the core's answers staged -----

    // A key used on two computers revokes the device everywhere, and the
    // core names the device among its own revokers: the page says why
    // instead of "Revoked by" itself, and names any other revoker.
    // It ends with what the person can still do: connect it again from a
    // device still trusted, or, with none left (the device's own record in
    // the list does not count), use it on its own.
    void aDeviceRevokedForItsKeyUsedTwiceIsToldWhy_data() {
        QTest::addColumn<bool>("alsoDesk");
        QTest::addColumn<bool>("deskTrusted");
        QTest::newRow("revoked only for its key, the desk still trusted") << false << true;
        QTest::newRow("revoked only for its key, no device left") << false << false;
        QTest::newRow("revoked by the desk too") << true << true;
    }
    void aDeviceRevokedForItsKeyUsedTwiceIsToldWhy() {
        QFETCH(bool, alsoDesk);
        QFETCH(bool, deskTrusted);
        const auto described = [](const QString &id, const QString &name) {
            return TrustedDevice{
                {}, QStringLiteral(R"({"platform":"linux","name":"%1"})").arg(name), {}, id};
        };
        const TrustedDevice laptop =
            described(QStringLiteral("laptop-id"), QStringLiteral("laptop"));
        const TrustedDevice desk = described(QStringLiteral("desk-id"), QStringLiteral("desk"));
        std::vector<TrustedDevice> revokers{laptop};
        if (alsoDesk)
            revokers.push_back(desk);
        std::vector<TrustedDevice> trusted{laptop};
        if (deskTrusted)
            trusted.push_back(desk);
        auto account = std::make_shared<FakeAccountUser>();
        account->fail("statusReport", CoreLibError(QStringLiteral(CORELIB_DEVICE_REVOKED)));
        account->answer("revokedBy", revokers);
        account->answer("listTrustedDevices", trusted);
        User user(
            account, laptop, std::make_unique<UserFolders>(QList<Summary>{}),
            std::make_unique<UserName>(AccountInfo{QStringLiteral("0xa"), QStringLiteral("A")}));
        const Origin server{QStringLiteral("Attic"), QStringLiteral("file:///attic")};
        AppLocalizationsScope page(QStringLiteral("en"), [&user, server](QWidget *parent) {
            return new ServerStatusLoader(user, server, parent);
        });
        page.resize(767, 400);
        page.show();

        QTRY_VERIFY(tvmtest::shown(&page, "account-status:revoked"));
        QCOMPARE(labelText(&page, "account-status:revoked:heading"),
                 QStringLiteral("This device was revoked"));
        QCOMPARE(labelText(&page, "account-status:revoked:key-used-twice"),
                 QStringLiteral("This device's key was used on two computers, so it was revoked "
                                "on every device of the account: it no longer syncs, and what it "
                                "changes stays on this device."));
        QCOMPARE(labelText(&page, "account-status:revoked:text"),
                 alsoDesk ? QStringLiteral("Revoked by \u2068desk\u2069: this device no longer syncs, and "
                                           "what it changes stays on this device.")
                          : QString());
        QCOMPARE(labelText(&page, "account-status:revoked:next"),
                 deskTrusted ? connectAgain : noDeviceLeft);
        QCOMPARE(labelText(&page, "account-status:revoked:server-login"), serverLogin);
        for (QLabel *line : page.findChildren<QLabel *>())
            QVERIFY2(!line->text().contains(QStringLiteral("laptop")), qPrintable(line->text()));
    }

    // ----- last: it leaves the window's device revoked -----

    // The device program joins, then revokes the window's device with the
    // keys renewed. At its next sync the window's server page says so as a
    // state of its own (not "Failed to load account status"), in the
    // person's language, naming the device that revoked it. Had the window's
    // device revoked the desk before it heard of its own revocation, no
    // device is left to connect it again: the page gives the road through
    // an archive instead. Either way it tells to change the servers' logins.
    void aRevokedDeviceSaysItWasRevoked_data() {
        QTest::addColumn<bool>("revokedBack");
        QTest::newRow("the desk still trusted") << false;
        QTest::newRow("the desk revoked from here too") << true;
    }
    void aRevokedDeviceSaysItWasRevoked() {
        QFETCH(bool, revokedBack);
        signedIn();
        QTemporaryDir root;
        const QString server = fileServer(root);
        finish(user().addServer(server));
        QDir().mkpath(root.filePath("desk"));
        DeviceProcess device(QStringLiteral(TVM_DEVICE_PROGRAM), root.filePath("desk"),
                             QStringLiteral(R"({"platform":"linux","name":"desk"})"));
        QVERIFY2(device.start(), qPrintable(device.lastError()));
        QVERIFY(!pairFromTheDeviceList(device).isEmpty());
        const DeviceProcess::Answer opened = device.run(
            QStringLiteral("signin %1 %2").arg(user().address(), SettingsWindow::password));
        QVERIFY2(opened.ok, qPrintable(opened.text));
        const DeviceProcess::Answer revoked =
            device.run(QStringLiteral("revoke %1 renew").arg(user().currentDevice().publicId));
        QVERIFY2(revoked.ok, qPrintable(revoked.text));
        QVERIFY(device.run(QStringLiteral("sync")).ok);
        device.quit();
        if (revokedBack) {
            for (const TrustedDevice &desk : user().devices().list())
                if (desk.publicId != user().currentDevice().publicId)
                    finish(user().revokeDevice(desk));
        }

        // The device learns it was revoked at its next sync: one heard from
        // the server, else "Sync now" on the server page.
        _app->openPage(AccountServersRoute(server).uri().toString(),
                       QStringLiteral("ServerStatusLoader"));
        QTRY_VERIFY_WITH_TIMEOUT(find("server-status:sync") || find("account-status:revoked"),
                                 20000);
        if (find("server-status:sync"))
            QTest::mouseClick(find("server-status:sync"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(find("account-status:revoked"), 30000);
        QCOMPARE(labelText(find("account-status:revoked"), "account-status:revoked:heading"),
                 QStringLiteral("This device was revoked"));
        QCOMPARE(labelText(find("account-status:revoked"), "account-status:revoked:text"),
                 QStringLiteral("Revoked by \u2068desk\u2069: this device no longer syncs, and "
                                "what it changes stays on this device."));
        // Connected again from the desk while it is trusted; else through
        // an archive.
        QTRY_COMPARE(labelText(find("account-status:revoked"), "account-status:revoked:next"),
                     revokedBack ? noDeviceLeft : connectAgain);
        QCOMPARE(labelText(find("account-status:revoked"), "account-status:revoked:server-login"),
                 serverLogin);
        QVERIFY(!find("account-status:error"));
        QCOMPARE(_app->toastText("toast:error"), QString());

        // The same page in Arabic words the state in Arabic.
        {
            const auto restore = qScopeGuard([] {
                QGuiApplication::setLayoutDirection(Qt::LeftToRight);
                QLocale::setDefault(QLocale(QStringLiteral("en")));
            });
            const Origin origin{server, server};
            AppLocalizationsScope arabic(QStringLiteral("ar"), [this, origin](QWidget *parent) {
                return new ServerStatusLoader(user(), origin, parent);
            });
            arabic.show();
            QTRY_VERIFY_WITH_TIMEOUT(tvmtest::shown(&arabic, "account-status:revoked"), 20000);
            const auto texts = lookupAppLocalizations(QStringLiteral("ar"));
            QCOMPARE(labelText(&arabic, "account-status:revoked:heading"),
                     texts->deviceRevokedHere());
            QCOMPARE(labelText(&arabic, "account-status:revoked:text"),
                     texts->deviceRevokedBy(QStringLiteral("desk")));
            QTRY_COMPARE(labelText(&arabic, "account-status:revoked:next"),
                         revokedBack ? texts->deviceRevokedNoDeviceLeft()
                                     : texts->deviceRevokedConnectAgain());
            QCOMPARE(labelText(&arabic, "account-status:revoked:server-login"),
                     texts->deviceRevokedServerLogin());
            QVERIFY(texts->deviceRevokedHere() != QStringLiteral("This device was revoked"));
        }
        _app.reset();
    }

    // This window's device brings in the laptop, the laptop brings in the
    // desk; revoking the laptop names the desk, with when it joined and was
    // last seen syncing, unchecked at first.
    void revokingOffersTheDevicesItBroughtIn_data() {
        QTest::addColumn<bool>("check");
        QTest::newRow("checked, revoked with it") << true;
        QTest::newRow("left unchecked, it stays") << false;
    }
    void revokingOffersTheDevicesItBroughtIn() {
        QFETCH(bool, check);
        _app.reset();
        signedIn();
        const auto fresh = qScopeGuard([this] { _app.reset(); });
        QTemporaryDir root;
        const QString server = fileServer(root);
        finish(user().addServer(server));
        DeviceProcess laptop = deviceIn(root, QStringLiteral("laptop"));
        DeviceProcess desk = deviceIn(root, QStringLiteral("desk"));
        QString laptopId;
        QString deskId;
        laptopBringsInTheDesk(server, laptop, desk, laptopId, deskId);
        if (QTest::currentTestFailed())
            return;
        desk.quit();

        _app->goTo(devicesPage + u'/' + laptopId);
        QTRY_VERIFY(find("device:revoke"));
        QTest::mouseClick(find("device:revoke"), Qt::LeftButton);
        QTRY_VERIFY(find("revoke-device-introduced"));
        QWidget *offered = find("revoke-device-introduced");
        const QList<QCheckBox *> boxes = offered->findChildren<QCheckBox *>();
        QCOMPARE(boxes.size(), qsizetype(1));
        auto *box = boxes.first();
        QCOMPARE(box->objectName(), QStringLiteral("revoke-device-introduced:") + deskId);
        QVERIFY(!box->isChecked());
        QStringList named;
        for (const QLabel *label : offered->findChildren<QLabel *>())
            named << label->text();
        QVERIFY2(named.contains(QStringLiteral("desk")), qPrintable(named.join(u'|')));
        // The desk synced: this device read what it wrote.
        const QString seen =
            labelText(offered, QStringLiteral("revoke-device-introduced:") + deskId + ":seen");
        QVERIFY2(seen.startsWith(QStringLiteral("Joined ")) &&
                     seen.contains(QStringLiteral(", last seen syncing ")),
                 qPrintable(seen));
        if (check) {
            QTest::mouseClick(box, Qt::LeftButton);
            QTRY_VERIFY(box->isChecked());
        }
        // Without renewing the keys: what is revoked is the question here.
        auto *renew =
            byKey<LabeledSwitch>(find("confirm-revoke-device"), "revoke-device-renew-keys");
        QTest::mouseClick(renew, Qt::LeftButton);
        QTRY_VERIFY(!renew->value());
        QTest::mouseClick(find("dialog-submit"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::location(), devicesPage, 20000);
        QStringList left;
        for (const TrustedDevice &device : user().devices().list())
            left << device.publicId;
        left.sort();
        QStringList expected{user().currentDevice().publicId};
        if (!check)
            expected << deskId;
        expected.sort();
        QCOMPARE(left, expected);
        // The list says, in plain words, who revoked whom.
        const QString byThisDevice =
            QStringLiteral("Revoked by \u2068%1\u2069")
                .arg(DeviceTexts::of(ParsedDevice::parse(user().currentDevice().deviceInfo).info,
                                     user().currentDevice().publicId)
                         .title);
        QStringList revokedRows{laptopId};
        if (check)
            revokedRows << deskId;
        for (const QString &revoked : revokedRows) {
            const QString key = QStringLiteral("device:revoked:") + revoked;
            QTRY_VERIFY(find(key));
            const QStringList said = textsUnder(find(key));
            QVERIFY2(said.contains(byThisDevice), qPrintable(said.join(u'|')));
            QVERIFY2(said.contains(revoked == laptopId ? QStringLiteral("laptop")
                                                       : QStringLiteral("desk")),
                     qPrintable(said.join(u'|')));
        }
        if (!check)
            QVERIFY(!find(QStringLiteral("device:revoked:") + deskId));
        finish(user().removeServer(server, false));
    }

    // The laptop brings in the desk, but the server has lost the desk's own
    // log when this device reads the laptop's record of it. Revoking the
    // laptop offers the desk all the same, named by its id, never seen
    // syncing.
    void revokingOffersADeviceKnownOnlyByItsIntroducersRecord() {
        _app.reset();
        signedIn();
        const auto fresh = qScopeGuard([this] { _app.reset(); });
        QTemporaryDir root;
        const QString server = fileServer(root);
        finish(user().addServer(server));
        DeviceProcess laptop = deviceIn(root, QStringLiteral("laptop"));
        DeviceProcess desk = deviceIn(root, QStringLiteral("desk"));
        QString laptopId;
        QString deskId;
        laptopBringsInTheDesk(server, laptop, desk, laptopId, deskId, true);
        if (QTest::currentTestFailed())
            return;

        _app->goTo(devicesPage + u'/' + laptopId);
        QTRY_VERIFY(find("device:revoke"));
        QTest::mouseClick(find("device:revoke"), Qt::LeftButton);
        QTRY_VERIFY(find("revoke-device-introduced"));
        QWidget *offered = find("revoke-device-introduced");
        const QList<QCheckBox *> boxes = offered->findChildren<QCheckBox *>();
        QCOMPARE(boxes.size(), qsizetype(1));
        QCOMPARE(boxes.first()->objectName(), QStringLiteral("revoke-device-introduced:") + deskId);
        QVERIFY2(textsUnder(offered).contains(deskId), qPrintable(textsUnder(offered).join(u'|')));
        QVERIFY(labelText(offered, QStringLiteral("revoke-device-introduced:") + deskId + ":seen")
                    .endsWith(QStringLiteral("not yet seen syncing")));
        QTest::mouseClick(boxes.first(), Qt::LeftButton);
        QTRY_VERIFY(boxes.first()->isChecked());
        QTest::mouseClick(find("dialog-submit"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::location(), devicesPage, 20000);
        QCOMPARE(user().devices().list().size(), size_t(1));
        finish(user().removeServer(server, false));
    }

    // The laptop (the device program) made the account and brought in both
    // the window's device and the desk. Revoking the laptop from the window
    // offers the desk, never the window's own device.
    void revokingNeverOffersTheDeviceAsking() {
        _app.reset();
        signedIn();
        const auto fresh = qScopeGuard([this] { _app.reset(); });
        QTemporaryDir root;
        const QString server = fileServer(root);
        DeviceProcess laptop = deviceIn(root, QStringLiteral("laptop"));
        DeviceProcess desk = deviceIn(root, QStringLiteral("desk"));
        QVERIFY2(laptop.start(), qPrintable(laptop.lastError()));
        QVERIFY2(desk.start(), qPrintable(desk.lastError()));
        // One word: the device program reads its commands word by word.
        const QString password = QStringLiteral("correct-horse-battery-staple");
        const DeviceProcess::Answer made = laptop.run(QStringLiteral("signup Bob ") + password);
        QVERIFY2(made.ok, qPrintable(made.text));
        const QString address = made.text;
        QVERIFY(laptop.run(QStringLiteral("server ") + server).ok);
        const auto offer = [&laptop, &server]() -> QString {
            laptop.send(QStringLiteral("offer ") + server);
            const std::optional<QString> link = laptop.waitFor(
                [](const QString &line) {
                    return line.startsWith(QLatin1String("link ")) ||
                           line.startsWith(QLatin1String("error"));
                },
                30000);
            return link && link->startsWith(QLatin1String("link ")) ? link->mid(5) : QString();
        };

        // The window's core accepts the laptop's offer, as pairing does, and
        // the window signs in to the account.
        const QString forWindow = offer();
        QVERIFY(!forWindow.isEmpty());
        const std::shared_ptr<PairingAcceptImpl> pairing = PairingAcceptImpl::create();
        CoreStream<AcceptEvent> accepting =
            pairing->startPairingAccept(PairUrl_ShareUrl{forWindow});
        QString joined;
        QString failed;
        Subscription listening = accepting.listen([&](const AcceptEvent &event) {
            if (const auto *error = event.as<AcceptEvent_Error>())
                failed = error->field0;
            if (const auto *done = event.as<AcceptEvent_Finished>())
                joined = done->field0.address;
        });
        QTRY_VERIFY_WITH_TIMEOUT(!joined.isEmpty() || !failed.isEmpty(), 60000);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        QVERIFY(laptop.waitFor(
            [](const QString &line) { return line.startsWith(QLatin1String("ok offer")); }, 30000));
        finish(_app->model->signOut(false));
        finish(_app->model->reloadAccounts());
        finish(_app->model->signIn(address, password, false));
        QCOMPARE(user().address(), address);

        // The desk joins through the laptop too, and syncs.
        const QString forDesk = offer();
        QVERIFY(!forDesk.isEmpty());
        QVERIFY(desk.run(QStringLiteral("accept ") + forDesk).ok);
        QVERIFY(laptop.waitFor(
            [](const QString &line) { return line.startsWith(QLatin1String("ok offer")); }, 30000));
        QVERIFY(desk.run(QStringLiteral("signin %1 %2").arg(address, password)).ok);
        QVERIFY(desk.run(QStringLiteral("sync")).ok);
        QVERIFY(laptop.run(QStringLiteral("sync")).ok);
        laptop.quit();
        desk.quit();
        finish(user().syncAll());
        finish(user().listDevices());
        QCOMPARE(user().devices().list().size(), size_t(3));
        const QString self = user().currentDevice().publicId;
        QString laptopId;
        QString deskId;
        for (const TrustedDevice &device : user().devices().list()) {
            if (device.publicId == self)
                continue;
            (device.deviceInfo.contains(QLatin1String("laptop")) ? laptopId : deskId) =
                device.publicId;
        }
        QVERIFY(!laptopId.isEmpty() && !deskId.isEmpty());

        _app->goTo(devicesPage + u'/' + laptopId);
        QTRY_VERIFY(find("device:revoke"));
        QTest::mouseClick(find("device:revoke"), Qt::LeftButton);
        QTRY_VERIFY(find("revoke-device-introduced"));
        QStringList offered;
        for (const QCheckBox *box : find("revoke-device-introduced")->findChildren<QCheckBox *>())
            offered << box->objectName();
        QCOMPARE(offered, QStringList{QStringLiteral("revoke-device-introduced:") + deskId});
        QTest::mouseClick(find("dialog-cancel"), Qt::LeftButton);
        QTRY_VERIFY(!find("confirm-revoke-device"));
        finish(user().removeServer(server, false));
    }

    // The window's device revokes the laptop with the keys renewed; the desk
    // the laptop brought in stays. The desk's page and the server page say
    // that the desk has yet to move to the new keys, until the desk has
    // synced and written with them and "Sync now" has read that.
    void theRevocationIsPendingUntilTheDeviceWritesWithTheNewKeys() {
        _app.reset();
        signedIn();
        const auto fresh = qScopeGuard([this] { _app.reset(); });
        QTemporaryDir root;
        const QString server = fileServer(root);
        finish(user().addServer(server));
        DeviceProcess laptop = deviceIn(root, QStringLiteral("laptop"));
        DeviceProcess desk = deviceIn(root, QStringLiteral("desk"));
        QString laptopId;
        QString deskId;
        laptopBringsInTheDesk(server, laptop, desk, laptopId, deskId);
        if (QTest::currentTestFailed())
            return;
        // Before any renewal the desk's page has nothing to say of it.
        _app->goTo(devicesPage + u'/' + deskId);
        QTRY_VERIFY(noticeRead());
        QVERIFY(!find(KeyRenewalNotice::pendingKey(deskId)));

        // The laptop is revoked with the keys renewed; the desk stays.
        _app->goTo(devicesPage + u'/' + laptopId);
        QTRY_VERIFY(find("device:revoke"));
        QTest::mouseClick(find("device:revoke"), Qt::LeftButton);
        QTRY_VERIFY(find("revoke-device-introduced"));
        QVERIFY(!byKey<QCheckBox>(find("revoke-device-introduced"),
                                  QStringLiteral("revoke-device-introduced:") + deskId)
                     ->isChecked());
        QVERIFY(byKey<LabeledSwitch>(find("confirm-revoke-device"), "revoke-device-renew-keys")
                    ->value());
        QTest::mouseClick(find("dialog-submit"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(AppContext::location(), devicesPage, 20000);
        finish(user().syncAll());

        const QString waiting =
            QStringLiteral("Waiting for \u2068desk\u2069 to move to the new keys: nothing it has "
                           "written since \u2068laptop\u2069 was revoked has arrived yet.");
        const auto pendingText = [this, &deskId] {
            auto *line = qobject_cast<Alert *>(find(KeyRenewalNotice::pendingKey(deskId)));
            auto *text = line ? qobject_cast<QLabel *>(line->child()) : nullptr;
            return text ? text->text() : QString();
        };
        _app->goTo(devicesPage + u'/' + deskId);
        QTRY_COMPARE(pendingText(), waiting);
        QVERIFY(!find(KeyRenewalNotice::refusedKey(deskId)));
        _app->openPage(AccountServersRoute(server).uri().toString(),
                       QStringLiteral("ServerStatusLoader"));
        QTRY_COMPARE(pendingText(), waiting);

        // The desk adopts the keys and writes with them; "Sync now" reads it.
        QVERIFY(desk.run(QStringLiteral("sync")).ok);
        QVERIFY(desk.run(QStringLiteral("create desk 1 1 0")).ok);
        QVERIFY(desk.run(QStringLiteral("sync")).ok);
        desk.quit();
        QTRY_VERIFY_WITH_TIMEOUT(find("server-status:sync"), 20000);
        QTest::mouseClick(find("server-status:sync"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!find(KeyRenewalNotice::pendingKey(deskId)), 30000);
        _app->goTo(devicesPage + u'/' + deskId);
        QTRY_VERIFY(noticeRead());
        QVERIFY(!find(KeyRenewalNotice::pendingKey(deskId)));
        finish(user().removeServer(server, false));
    }

    // The refused records' warning, and both lines in Arabic: the notice
    // over the recording account.
    void theNoticeNamesTheDevicesInThePersonsLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("English") << QStringLiteral("en");
        QTest::newRow("Arabic") << QStringLiteral("ar");
    }
    void theNoticeNamesTheDevicesInThePersonsLanguage() {
        QFETCH(QString, language);
        tvmtest::RoutedWindow window;
        const TrustedDevice desk{.rawBytes = {},
                                 .deviceInfo = QStringLiteral(R"({"platform":"linux","name":"desk"})"),
                                 .created = QStringLiteral("2026-01-02T03:04:05Z"),
                                 .publicId = QStringLiteral("d1")};
        const TrustedDevice phone{.rawBytes = {},
                                  .deviceInfo = QStringLiteral(R"({"platform":"linux","name":"phone"})"),
                                  .created = QStringLiteral("2026-01-02T03:04:05Z"),
                                  .publicId = QStringLiteral("p1")};
        const TrustedDevice laptop{.rawBytes = {},
                                   .deviceInfo = QStringLiteral(R"({"platform":"linux","name":"laptop"})"),
                                   .created = {},
                                   .publicId = QStringLiteral("l1")};
        std::shared_ptr<FakeAccountUser> fake =
            window.fixture.signInFake({QStringLiteral("0xa"), QStringLiteral("Alice")});
        User &owner = *window.fixture.model->user();
        owner.devices().setList({desk, phone});
        fake->answer(QStringLiteral("keyRenewalProgress"),
                     KeyRenewalProgress{.revoked = {laptop},
                                        .devices = {{.publicId = desk.publicId,
                                                     .moved = false,
                                                     .refusedRecords = 0},
                                                    {.publicId = phone.publicId,
                                                     .moved = true,
                                                     .refusedRecords = 2}}});
        const auto restore = qScopeGuard([] {
            QGuiApplication::setLayoutDirection(Qt::LeftToRight);
            QLocale::setDefault(QLocale(QStringLiteral("en")));
        });
        AppLocalizationsScope users(language, [&owner](QWidget *parent) {
            return new KeyRenewalNotice(owner, std::nullopt, parent);
        });
        users.resize(767, 300);
        users.show();
        QTRY_VERIFY(tvmtest::shown(&users, KeyRenewalNotice::refusedKey(phone.publicId)));
        const auto texts = lookupAppLocalizations(language);
        const auto lineText = [&users](const QString &key) {
            auto *line = qobject_cast<Alert *>(tvmtest::shown(&users, key));
            auto *text = line ? qobject_cast<QLabel *>(line->child()) : nullptr;
            return text ? text->text() : QString();
        };
        QCOMPARE(lineText(KeyRenewalNotice::pendingKey(desk.publicId)),
                 texts->keyRenewalPending(QStringLiteral("desk"), QStringLiteral("laptop")));
        QCOMPARE(lineText(KeyRenewalNotice::refusedKey(phone.publicId)),
                 texts->keyRenewalRefused(QStringLiteral("phone"), QStringLiteral("laptop")));
        QVERIFY(!tvmtest::shown(&users, KeyRenewalNotice::pendingKey(phone.publicId)));
        QVERIFY(!tvmtest::shown(&users, KeyRenewalNotice::refusedKey(desk.publicId)));
        if (language == QLatin1String("en"))
            QCOMPARE(lineText(KeyRenewalNotice::refusedKey(phone.publicId)),
                     QStringLiteral("\u2068phone\u2069 sent records sealed with keys retired "
                                    "since \u2068laptop\u2069 was revoked. They were not applied."));
    }
};

TVM_TEST_MAIN(SettingsDevicesTest)

} // namespace tst_settings_devices
#include "tst_settings_devices.moc"
