// The device description, the reader of descriptions of other devices, and
// device authentication against fakes and against polkit's D-Bus interface on
// a private bus.
#include "TimeScale.h"
#include "model/device/DeviceAuth.h"
#include "model/device/DeviceData.h"
#include "model/device/FullDeviceInfo.h"
#include "model/device/JoinedDevice.h"
#include "platform/KeychainSecureStorage.h"
#include "platform/PolkitLocalAuthentication.h"
#include "platform/PolkitTypes.h"

#include "TaskProbe.h"
#include "fakes/FakeLocalAuthentication.h"
#include "fakes/FakeSecureStorage.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include "TestEntries.h"

namespace tst_device {

namespace {

// Storage key for the passwords in these tests. The cases look up storage.entries with it
// directly, so they also check that DeviceAuth passes the address to the storage unchanged.
const QString address = QStringLiteral("0x8a67d6f4aae8165512774d63992623e10494c69f");

// Device authentication over fakes, counting the window restores.
struct AuthFixture {
    // Both fakes are declared before auth, which is built from them. Members are initialised in
    // declaration order and destroyed in reverse, so auth comes last and goes first.
    FakeSecureStorage storage;
    FakeLocalAuthentication local;
    int restores = 0;
    // The callback captures this, so a fixture has to stay where it was built: a copy's auth would
    // go on counting in the original.
    DeviceAuth auth{DeviceSecurityAuth(storage, local), [this] { ++restores; }};
};

// Runs a task to its end from ordinary test code and hands back its value. A failure comes out as
// an exception, so cases that expect one use the probe directly and inspect its error.
template <typename T> T finished(QCoro::Task<T> task) {
    auto probe = tvmtest::probe(std::move(task));
    // qWaitFor keeps the event loop turning, which tasks waiting for replies need in order to
    // resume. On a timeout there is no value to return, hence the abort.
    if (!QTest::qWaitFor([&] { return probe->done; }))
        qFatal("task did not finish");
    // Only the text of the failure survives here; whatever type the task threw, the caller sees
    // std::runtime_error.
    if (probe->failed())
        throw std::runtime_error(probe->error.toStdString());
    // Dereferencing is valid because the two checks above have ruled out an unfinished and a
    // failed task.
    return *probe->value;
}

} // namespace

// polkit's Authority as far as owner verification uses it.
class FakePolkitAuthority : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.PolicyKit1.Authority")
public:
    // Starts as the action the code under test asks for by default, so a check passes the lookup
    // until a case puts another id here.
    QString registeredAction = PolkitLocalAuthentication::defaultActionId;
    bool authorized = false;
    // The three lists grow together, one entry per call, so the same index in each belongs to the
    // same call.
    QStringList signatures;
    QList<uint> flags;
    QList<PolkitSubject> subjects;

public Q_SLOTS:
    // Called through the bus because the object is exported with its slots. The parameter types
    // decide the D-Bus signature: the subject is (sa{sv}), then s for the action, a{ss} for the
    // map, u for the flags and s for the last string.
    PolkitAuthorizationResult CheckAuthorization(const PolkitSubject &subject,
                                                 const QString &actionId,
                                                 const QMap<QString, QString> &, uint checkFlags,
                                                 const QString &) {
        // message() comes from QDBusContext and is meaningful only while a call from the bus is
        // being served. Recording comes before the action check, so refused calls are counted too.
        signatures.append(message().signature());
        flags.append(checkFlags);
        subjects.append(subject);
        if (actionId != registeredAction) {
            // Sending the error marks the reply as already handled, so the empty result returned
            // after it never reaches the caller.
            sendErrorReply(QStringLiteral("org.freedesktop.PolicyKit1.Error.Failed"),
                           QStringLiteral("Action %1 is not registered").arg(actionId));
            return {};
        }
        // Neither a challenge nor details are reported, so the caller's answer rests on the first
        // member alone.
        return {authorized, false, {}};
    }
};

// Qt Test runs the private slots in order of declaration. A slot ending in _data fills a table,
// and the slot of the same name without the ending runs once per row.
class DeviceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The sample mixes the forms the reader has to cope with: a comment, escaped quotes, single
    // quotes, a bare number, an empty line and a line without an equals sign.
    void osReleaseIsRead() {
        const DeviceInfo info = DeviceInfo::fromOsRelease(
            QStringLiteral("# comment\n"
                           "PRETTY_NAME=\"Fedora Linux 40 (Workstation \\\"Edition\\\")\"\n"
                           "ID=fedora\n"
                           "ID_LIKE='rhel  centos'\n"
                           "VERSION_ID=40\n"
                           "HOME_URL=\"https://fedoraproject.org/\"\n"
                           "\n"
                           "broken line\n"));
        QStringList keys;
        for (const auto &entry : info.entries())
            keys << entry.first;
        // The order of the entries is fixed and does not follow the text: PRETTY_NAME is read
        // first yet comes fifth. HOME_URL yields no entry, and the last three keys are present
        // although the text does not mention them.
        QCOMPARE(keys,
                 (QStringList{QStringLiteral("name"), QStringLiteral("id"),
                              QStringLiteral("idLike"), QStringLiteral("versionId"),
                              QStringLiteral("prettyName"), QStringLiteral("computerName"),
                              QStringLiteral("kernelVersion"), QStringLiteral("cpuArchitecture")}));
        // The sample has no NAME line, and PRETTY_NAME does not stand in for it.
        QCOMPARE(info.value(QStringLiteral("name")).toString(),
                 QStringLiteral("Linux")); // the default
        // Inside double quotes a backslash and quote in the text become a plain quote, and the
        // enclosing quotes are dropped.
        QCOMPARE(info.value(QStringLiteral("prettyName")).toString(),
                 QStringLiteral("Fedora Linux 40 (Workstation \"Edition\")"));
        // The two spaces between the words must not produce an empty third element.
        QCOMPARE(info.value(QStringLiteral("idLike")).toStringList(),
                 (QStringList{QStringLiteral("rhel"), QStringLiteral("centos")}));
    }

    // Feeds in entries that must be dropped, replaced or trimmed next to ones that must pass, then
    // checks the keys, the JSON text and the shorter description meant for reports.
    void descriptionLeavesOutIdentifyingValues() {
        QList<DeviceInfo::Entry> entries;
        entries.append({QStringLiteral("name"), QStringLiteral("Debian GNU/Linux")});
        // Runs over the list itself, so a key added to identifyingKeys is covered here without
        // changing the test.
        for (const QString &key : DeviceData::identifyingKeys)
            entries.append({key, QStringLiteral("secret")});
        // An entry cannot set the platform: the real one replaces this value and moves to the
        // front, although the entry is appended after the name.
        entries.append({QStringLiteral("platform"), QStringLiteral("spoofed")});
        // A date and time is not carried into the description, so the key disappears together with
        // its value.
        entries.append({QStringLiteral("installedAt"), QDateTime::currentDateTimeUtc()});
        entries.append({QStringLiteral("idLike"), QStringList{QStringLiteral("debian")}});
        // Filtering also reaches into lists: of 1, a date and true, only the date is taken out,
        // which leaves [1,true].
        entries.append({QStringLiteral("mixed"), QVariantList{1, QDate(2024, 1, 1), true}});
        entries.append({QStringLiteral("computerName"), QStringLiteral("desk-42")});

        DeviceData data;
        data.initialize(DeviceInfo(entries));
        QCOMPARE(data.device().keys(),
                 (QStringList{QStringLiteral("platform"), QStringLiteral("name"),
                              QStringLiteral("idLike"), QStringLiteral("mixed"),
                              QStringLiteral("computerName")}));
        QCOMPARE(data.device().value(QStringLiteral("platform")).toString(),
                 DeviceInfo::platform());
        QCOMPARE(data.device().value(QStringLiteral("mixed")).toJson(), QByteArray("[1,true]"));
        // Pins the text exactly: member order, two spaces per level and one array element per
        // line. The platform is written out as linux, so the case holds on Linux only.
        QCOMPARE(data.deviceInfoJson(),
                 QStringLiteral(
                     "{\n  \"platform\": \"linux\",\n  \"name\": \"Debian GNU/Linux\",\n"
                     "  \"idLike\": [\n    \"debian\"\n  ],\n  \"mixed\": [\n    1,\n    true\n"
                     "  ],\n  \"computerName\": \"desk-42\"\n}"));
        // The computer's name stays in the full description checked above but is left out of the
        // one that goes into error reports.
        QVERIFY(!data.reportDevice().contains(QStringLiteral("computerName")));
        // A description can be set once; a second attempt throws, even with an empty DeviceInfo.
        QVERIFY_THROWS_EXCEPTION(SetOnceError, data.initialize(DeviceInfo()));
    }

    // Round trip on the real machine: what DeviceData writes must be readable by FullDeviceInfo,
    // the reader used for descriptions of other devices.
    void thisDeviceIsDescribed() {
        DeviceData data;
        data.initialize();
        const FullDeviceInfo reader = FullDeviceInfo::fromJson(data.deviceInfoJson());
        // The os-release reader yields an id entry, but the description has to leave it out.
        QCOMPARE(reader.data().keys().contains(QStringLiteral("id")), false);
        QVERIFY(
            data.deviceInfoJson().startsWith(QStringLiteral("{\n  \"platform\": \"linux\",\n")));
        QVERIFY(reader.isLinux() && reader.isDesktop());
        // The name depends on the machine running the test, so only its presence can be checked.
        QVERIFY(!reader.machine().isEmpty());
    }

    // A dash in an expected column stands for an empty optional; otherOdevicesAreRead puts the
    // dash in place of a missing value before comparing.
    void otherDevicesAreRead_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("machine");
        QTest::addColumn<QString>("computerName"); // "-": none
        QTest::addColumn<QString>("operatingSystem");

        QTest::newRow("windows")
            << R"({"platform":"windows","productName":"Windows 11 Pro","computerName":"PC-1"})"
            << "Windows 11 Pro"
            << "PC-1"
            << "-";
        // prettyName wins over name, and a list in idLike is joined with a space to form the
        // operating system.
        QTest::newRow("linux like two")
            << R"({"platform":"linux","prettyName":"Fedora 40","name":"Fedora","idLike":["rhel","centos"]})"
            << "Fedora 40"
            << "-"
            << "rhel centos";
        // Without prettyName the plain name is used. A single string in idLike gives no operating
        // system, unlike the list in the row above.
        QTest::newRow("linux plain")
            << R"({"platform":"linux","name":"Arch Linux","idLike":"arch"})"
            << "Arch Linux"
            << "-"
            << "-";
        QTest::newRow("macos")
            << R"({"platform":"macos","model":"Mac14,2","computerName":"Mac","osRelease":"23.1.0"})"
            << "Mac14,2"
            << "Mac"
            << "MacOS 23.1.0";
        // Here the computer name sits one level down, in utsname.nodename, and the system text is
        // systemName and systemVersion joined by a space.
        QTest::newRow("ios")
            << R"({"platform":"ios","model":"iPhone15,2","utsname":{"nodename":"phone"},"systemName":"iOS","systemVersion":"17.1"})"
            << "iPhone15,2"
            << "phone"
            << "iOS 17.1";
        // The machine is manufacturer and model together, and host serves as the computer name.
        QTest::newRow("android")
            << R"({"platform":"android","manufacturer":"Google","model":"Pixel 8","host":"build-7","version":{"release":"14"}})"
            << "Google Pixel 8"
            << "build-7"
            << "Android 14";
        // A model without a manufacturer is not used, so the machine falls back to the platform's
        // name; an empty version object gives no operating system.
        QTest::newRow("android without release")
            << R"({"platform":"android","model":"X","version":{}})"
            << "android"
            << "-"
            << "-";
        // A platform the reader has no rules for is named by its own platform string.
        QTest::newRow("unknown platform") << R"({"platform":"web"})"
                                          << "web"
                                          << "-"
                                          << "-";
    }

    void otherDevicesAreRead() {
        QFETCH(QString, json);
        QFETCH(QString, machine);
        QFETCH(QString, computerName);
        QFETCH(QString, operatingSystem);
        const FullDeviceInfo reader = FullDeviceInfo::fromJson(json);
        QCOMPARE(reader.machine(), machine);
        QCOMPARE(reader.computerName().value_or(QStringLiteral("-")), computerName);
        QCOMPARE(reader.operatingSystem().value_or(QStringLiteral("-")), operatingSystem);
    }

    void malformedDescriptionsAreRefused() {
        // Valid JSON is not enough: the top level has to be an object.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 FullDeviceInfo::fromJson(QStringLiteral("[1]")));
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 FullDeviceInfo::fromJson(QStringLiteral("{\"platform\"")));
        // The whole chain sits inside the check, so the exception counts whether it comes from
        // parsing or from asking for the platform.
        QVERIFY_THROWS_EXCEPTION(
            std::invalid_argument,
            FullDeviceInfo::fromJson(QStringLiteral("{\"platform\":3}")).platform());
    }

    // The device that joined through a pairing offer, as the offer names it;
    // the description is the joining device's own, so whatever it holds
    // still names a device (by its public id at worst).
    void joinedDeviceIsNamed_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("desktop");
        // Both names are present, and the computer name takes precedence over the product name.
        QTest::newRow("windows by its computer name")
            << R"({"platform":"windows","productName":"Windows 11","computerName":"PC-1"})"
            << "PC-1" << true;
        QTest::newRow("linux by its system") << R"({"platform":"linux","prettyName":"Fedora 40"})"
                                             << "Fedora 40" << true;
        QTest::newRow("a phone") << R"({"platform":"android","model":"Pixel 8","host":"p8"})"
                                 << "p8" << false;
        // Without a platform the computer name is not used either; the public id takes its place,
        // and the device does not count as a desktop.
        QTest::newRow("no platform") << R"({"computerName":"tablet C"})"
                                     << "id-1" << false;
        // Unreadable JSON must not escape as an exception here, although FullDeviceInfo::fromJson
        // throws for it.
        QTest::newRow("not json") << "{\"platform\""
                                  << "id-1" << false;
        // A name of spaces counts as none. The platform is still read, so the device remains a
        // desktop while its name falls back to the id.
        QTest::newRow("blank name") << R"({"platform":"windows","computerName":"  "})"
                                    << "id-1" << true;
    }

    void joinedDeviceIsNamed() {
        QFETCH(QString, json);
        QFETCH(QString, name);
        QFETCH(bool, desktop);
        const TrustedDevice device{.rawBytes = "raw", .deviceInfo = json, .publicId = "id-1"};
        const JoinedDevice joined = JoinedDevice::from(OfferEvent_Finished{device});
        QCOMPARE(joined.name, name);
        QCOMPARE(joined.isDesktop, desktop);
        // Only the name and the desktop flag are derived; the device itself must come through
        // unchanged.
        QCOMPARE(joined.device.rawBytes, QByteArray("raw"));
        QCOMPARE(joined.device.publicId, QStringLiteral("id-1"));
    }

    void securityTypeFollowsTheDevice_data() {
        QTest::addColumn<bool>("biometrics");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("canAuthenticate");
        // With both flags set, biometrics decide the type; a PIN is reported only when they are
        // missing.
        QTest::newRow("biometrics") << true << true << "DeviceSecurityType.biometric" << true;
        QTest::newRow("pin only") << false << true << "DeviceSecurityType.pin" << true;
        QTest::newRow("nothing") << false << false << "DeviceSecurityType.unsupported" << false;
    }

    void securityTypeFollowsTheDevice() {
        QFETCH(bool, biometrics);
        QFETCH(bool, supported);
        QFETCH(QString, type);
        QFETCH(bool, canAuthenticate);
        AuthFixture f;
        f.local.biometrics = biometrics;
        f.local.supported = supported;
        QCOMPARE(toString(finished(f.auth.getDeviceSecurityType())), type);
        QCOMPARE(finished(f.auth.canAuthenticate()), canAuthenticate);
        // The fake would agree if asked, so a false result on the unsupported row comes from
        // DeviceAuth and not from the prepared answer.
        f.local.answers = {true};
        QCOMPARE(finished(f.auth.authenticate()), canAuthenticate);
        // An unsupported device is never prompted.
        QCOMPARE(f.local.prompts.size(), canAuthenticate ? 1 : 0);
    }

    // Three stores to one address in sequence: the first finds nothing to overwrite, the second is
    // refused and the third is approved.
    void firstStoreNeedsNoPromptReplacingDoes() {
        AuthFixture f;
        QVERIFY(finished(f.auth.upsertAccountPassword(address, QStringLiteral("first"))));
        QCOMPARE(f.local.prompts.size(), 0);

        f.local.answers = {false};
        QVERIFY(!finished(f.auth.upsertAccountPassword(address, QStringLiteral("second"))));
        // A refused replacement must leave the earlier password in place, not remove it or store
        // the new one.
        QCOMPARE(f.storage.entries.value(address), QStringLiteral("first"));

        f.local.answers = {true};
        QVERIFY(finished(f.auth.upsertAccountPassword(address, QStringLiteral("third"))));
        QCOMPARE(f.storage.entries.value(address), QStringLiteral("third"));
        // Two prompts for three stores, both with the default reason.
        QCOMPARE(f.local.prompts, QStringList(2, DeviceSecurityAuth::defaultReason));
        // One restore per store call, including the one without a prompt and the refused one.
        QCOMPARE(f.restores, 3);
    }

    void readAndDeleteNeedTheOwner_data() {
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("verified");
        QTest::addColumn<QString>("read"); // "-": none
        QTest::newRow("refused") << true << false << "-";
        QTest::newRow("verified") << true << true << "secret";
        QTest::newRow("nothing stored") << false << true << "-";
    }

    void readAndDeleteNeedTheOwner() {
        QFETCH(bool, stored);
        QFETCH(bool, verified);
        QFETCH(QString, read);
        AuthFixture f;
        if (stored)
            f.storage.entries.insert(address, QStringLiteral("secret"));
        // Two answers because reading and deleting each ask anew; a successful check is not
        // carried over to the next operation.
        f.local.answers = {verified, verified};

        QCOMPARE(finished(f.auth.readAccountPassword(address)).value_or(QStringLiteral("-")), read);
        QCOMPARE(finished(f.auth.deleteAccountPassword(address)), verified);
        // The entry survives only if it existed and the owner was refused: in the first row true
        // and not false gives true.
        QCOMPARE(f.storage.entries.contains(address), stored && !verified);
        // Two prompts in the last row as well, so the prompt does not depend on whether something
        // is stored.
        QCOMPARE(f.local.prompts.size(), 2);
        QCOMPARE(f.restores, 2);
    }

    void failuresAreFalseOrPassedOn() {
        AuthFixture f;
        f.local.throwing = true;
        // An exception from the prompt is turned into a plain refusal, and the window is not
        // restored for it.
        QVERIFY(!finished(f.auth.authenticate()));
        QCOMPARE(f.restores, 0);

        f.local.throwing = false;
        f.storage.failing = true;
        // The storage failure is passed on to the caller, so this uses the probe; finished() would
        // throw here.
        auto stored = tvmtest::probe(f.auth.upsertAccountPassword(address, QStringLiteral("pw")));
        QTRY_VERIFY(stored->done);
        QCOMPARE(stored->error, QStringLiteral("The system keyring could not be used: no keyring"));
        // The window is restored even though the store itself failed.
        QCOMPARE(f.restores, 1);
    }

    void onePromptAtATime() {
        AuthFixture f;
        f.storage.entries.insert(address, QStringLiteral("secret"));
        // Prompts now stay open until answerOpenPrompt is called, so both tasks are under way
        // before the first answer arrives.
        f.local.holdPrompts = true;
        f.local.answers = {true, true};

        auto first = tvmtest::probe(f.auth.authenticate());
        auto second = tvmtest::probe(f.auth.readAccountPassword(address));
        QTRY_COMPARE(f.local.openPrompts, 1);
        f.local.answerOpenPrompt();
        QTRY_VERIFY(first->done);
        QTRY_COMPARE(f.local.openPrompts, 1); // the second prompt only now
        f.local.answerOpenPrompt();
        QTRY_VERIFY(second->done);
        // The peak catches a brief overlap that the polled counts above could miss.
        QCOMPARE(f.local.mostOpenPrompts, 1);
        QCOMPARE(*first->value, true);
        QCOMPARE(second->value->value_or(QString()), QStringLiteral("secret"));
    }

    void polkitOnAPrivateBus_data() {
        QTest::addColumn<bool>("serviceRunning");
        QTest::addColumn<bool>("actionInstalled");
        QTest::addColumn<bool>("authorized");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QString>("outcome"); // "true", "false" or "failure"
        QTest::newRow("verified") << true << true << true << true << "true";
        QTest::newRow("refused") << true << true << false << true << "false";
        // The support check depends on the action being known to polkit, so a running service
        // without it counts as unsupported, and verifying fails with an error instead of a
        // refusal.
        QTest::newRow("action not installed") << true << false << false << false << "failure";
        QTest::newRow("no polkit") << false << true << false << false << "failure";
    }

    void polkitOnAPrivateBus() {
        QFETCH(bool, serviceRunning);
        QFETCH(bool, actionInstalled);
        QFETCH(bool, authorized);
        QFETCH(bool, supported);
        QFETCH(QString, outcome);

        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        // If a check below returns early, the destructor of QProcess kills the daemon, so none is
        // left running.
        QProcess bus;
        // Without forking the daemon stays a direct child that terminate() can reach. It prints
        // its address to standard output, where it is read below.
        bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                           QStringLiteral("--print-address=1")});
        QVERIFY(bus.waitForReadyRead(tvmtest::scaledMs(10000)));
        const QString busAddress = QString::fromUtf8(bus.readLine()).trimmed();
        const QString row = QString::fromLatin1(QTest::currentDataTag());

        // Needed before the first call, since QtDBus can only marshal custom types that have been
        // registered.
        registerPolkitTypes();
        // Declared outside the inner block, so it outlives both connections through which it is
        // called.
        FakePolkitAuthority authority;
        authority.authorized = authorized;
        if (!actionInstalled)
            authority.registeredAction = QStringLiteral("org.example.other");
        {
            // Qt keeps connections by name for the whole process, so the row's tag keeps rows
            // apart. Server and client are separate connections, so calls really pass through the
            // daemon. The inner block drops these handles before the connections are closed by
            // name.
            QDBusConnection server =
                QDBusConnection::connectToBus(busAddress, QStringLiteral("polkit-") + row);
            QDBusConnection client =
                QDBusConnection::connectToBus(busAddress, QStringLiteral("client-") + row);
            QVERIFY(server.isConnected() && client.isConnected());
            if (serviceRunning) {
                QVERIFY(server.registerService(QStringLiteral("org.freedesktop.PolicyKit1")));
                QVERIFY(
                    server.registerObject(QStringLiteral("/org/freedesktop/PolicyKit1/Authority"),
                                          &authority, QDBusConnection::ExportAllSlots));
            }

            PolkitLocalAuthentication local(client);
            QCOMPARE(finished(local.canCheckBiometrics()), false);
            QCOMPARE(finished(local.isDeviceSupported()), supported);
            // Failure is an expected outcome in two rows, so the result is probed instead of
            // unwrapped.
            auto verified = tvmtest::probe(local.authenticate(DeviceSecurityAuth::defaultReason));
            QTRY_VERIFY(verified->done);
            if (outcome == QStringLiteral("failure"))
                QVERIFY2(
                    verified->error.startsWith(QStringLiteral("The owner could not be verified: ")),
                    qPrintable(verified->error));
            else
                QCOMPARE(QVariant(verified->value.value_or(false)).toString(), outcome);

            if (serviceRunning) {
                // Two calls in total, from the support check and the authentication; asking about
                // biometrics does not reach polkit.
                QCOMPARE(authority.signatures, QStringList(2, QStringLiteral("(sa{sv})sa{ss}us")));
                // Flag 1 allows polkit to ask the user. The probe must go without it, or merely
                // checking for support would open a dialog.
                QCOMPARE(authority.flags, (QList<uint>{0, 1})); // probe, then the prompt
                // The caller identifies itself by its unique name on the bus, which is why the
                // client connection's own name is expected.
                QCOMPARE(authority.subjects.first().kind, QStringLiteral("system-bus-name"));
                QCOMPARE(
                    authority.subjects.first().details.value(QStringLiteral("name")).toString(),
                    client.baseService());
            }
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("polkit-") + row);
        QDBusConnection::disconnectFromBus(QStringLiteral("client-") + row);
        bus.terminate();
        QVERIFY(bus.waitForFinished(tvmtest::scaledMs(10000)));
    }

    // The changed bus address stays set for the rest of the process, so a case that needs the
    // session bus has to run before this one.
    void keychainWithoutAKeyringFailsInsteadOfStoringInTheClear() {
        // No session bus, so no keyring: nothing may end up in a plain file.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/tvm-test-bus");
        KeychainSecureStorage storage(QStringLiteral("Tolven Marrisca tests"));
        auto written = tvmtest::probe(storage.write(address, QStringLiteral("password")));
        QTRY_VERIFY(written->done);
        QVERIFY2(
            written->error.startsWith(QStringLiteral("The system keyring could not be used: ")),
            qPrintable(written->error));
        // Reading fails as well instead of reporting that no password exists, so a caller can tell
        // a missing keyring from a missing entry.
        auto read = tvmtest::probe(storage.read(address));
        QTRY_VERIFY(read->done);
        QVERIFY(read->failed());
    }

    void polkitWithoutABusIsUnsupported() {
        // A QDBusConnection made from a name nobody has connected is valid but disconnected. The
        // answer must be false and not an exception, which finished() would pass on.
        PolkitLocalAuthentication local(QDBusConnection(QStringLiteral("not connected")));
        QCOMPARE(finished(local.isDeviceSupported()), false);
    }
};

TVM_TEST_MAIN(DeviceTest)

} // namespace tst_device
#include "tst_device.moc"
