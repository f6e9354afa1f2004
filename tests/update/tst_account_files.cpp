// File secrets from local paths, the decrypted contents of file secrets, and
// contacts imported from and exported to vCard files, over a recording
// account handle and queued dialogs.
#include "TaskProbe.h"
#include "TimeScale.h"
#include "fakes/FakeAccountUser.h"
#include "fakes/FakeAppNavigator.h"
#include "fakes/FakeBannerPresenter.h"
#include "fakes/FakeClock.h"
#include "fakes/FakeDialogOpeners.h"
#include "fakes/FakeFileDialogs.h"
#include "fakes/FakeToastPresenter.h"

#include "ffi/CoreLib.h"
#include "ffi/CoreLibError.h"
#include "helpers/AccountContext.h"
#include "helpers/LocalFileSecret.h"
#include "l10n/AppLocalizations.h"
#include "l10n/lookupAppLocalizations.h"
#include "model/ContactsTransfer.h"
#include "model/FileBuffer.h"

#include <QCoro/QCoroFuture>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "TestEntries.h"

namespace tst_account_files {

using tvmtest::probe;

namespace {

const QUuid folderId = QUuid::fromString(QStringLiteral("{5b6f3a1e-0f7c-4d4e-9a35-7f2b1c9d8e01}"));
const QUuid secretId = QUuid::fromString(QStringLiteral("{c0ffee00-1234-4abc-8def-00000000beef}"));

Summary folder() {
    Summary summary;
    summary.id = folderId;
    summary.name = QStringLiteral("Contacts");
    summary.flags = 16;
    return summary;
}

SecretData fileSecret(const QString &name) {
    Secret_File file;
    file.name = name;
    file.mime = QStringLiteral("text/plain");
    file.checksum =
        QByteArray::fromHex("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
    file.size = 11;
    SecretData data;
    data.id = secretId;
    data.meta.label = name;
    data.secret = Secret(file);
    return data;
}

SecretData contact(const QString &label) {
    SecretData data;
    data.id = secretId;
    data.meta.label = label;
    data.secret = Secret(Secret_Note{});
    return data;
}

QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

bool writeFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class AccountFilesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<AppLocalizations> _english = lookupAppLocalizations(QStringLiteral("en"));
    std::shared_ptr<FakeAccountUser> _account;
    std::unique_ptr<FakeDialogOpeners> _dialogs;
    std::unique_ptr<FakeFileDialogs> _fileDialogs;
    std::unique_ptr<FakeToastPresenter> _toast;
    std::unique_ptr<FakeBannerPresenter> _banner;
    std::unique_ptr<FakeAppNavigator> _navigator;
    FakeClock _clock;
    int _countRefreshes = 0;
    QStringList _reloadedLists;
    std::unique_ptr<QTemporaryDir> _dir;

    AccountContext context() {
        return AccountContext{_account,
                              *_dialogs,
                              *_fileDialogs,
                              *_toast,
                              *_banner,
                              *_navigator,
                              _clock,
                              [this]() -> const AppLocalizations & { return *_english; },
                              [this] { ++_countRefreshes; },
                              [this](const QString &location) { _reloadedLists << location; },
                              nullptr};
    }

    QString path(const QString &name) const { return _dir->filePath(name); }

    // Only the chosen file may be in the folder: no temporary left over.
    void verifyOnlyFile(const QString &name) {
        QCOMPARE(QDir(_dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{name});
    }

private Q_SLOTS:
    void initTestCase() {
        auto ready = probe(QCoro::Task<void>([]() -> QCoro::Task<void> {
            QFuture<void> init = CoreLib::init();
            co_await init;
        }()));
        QTRY_VERIFY_WITH_TIMEOUT(ready->done, tvmtest::scaledMs(20000));
        QVERIFY2(!ready->failed(), qPrintable(ready->error));
    }

    void init() {
        _account = std::make_shared<FakeAccountUser>();
        _dialogs = std::make_unique<FakeDialogOpeners>();
        _fileDialogs = std::make_unique<FakeFileDialogs>();
        _toast = std::make_unique<FakeToastPresenter>();
        _banner = std::make_unique<FakeBannerPresenter>();
        _navigator = std::make_unique<FakeAppNavigator>();
        _countRefreshes = 0;
        _reloadedLists.clear();
        _dir = std::make_unique<QTemporaryDir>();
        QVERIFY(_dir->isValid());
    }

    // A link is followed to its target: the secret is named and typed after
    // the target but keeps the path it was given.
    void fileSecretFollowsLinks() {
        QVERIFY(writeFile(path(QStringLiteral("report.txt")), "plain words\n"));
        const QString link = path(QStringLiteral("shortcut"));
        QVERIFY(QFile::link(path(QStringLiteral("report.txt")), link));
        UserData userData;
        userData.comment = QStringLiteral("kept");

        const Secret secret = getFileSecret(link, userData);

        const auto *file = secret.as<Secret_File>();
        QVERIFY(file);
        QCOMPARE(file->name, QStringLiteral("report.txt"));
        QCOMPARE(file->mime, QStringLiteral("text/plain"));
        QCOMPARE(file->path, std::optional<QString>(link));
        QCOMPARE(file->checksum, QByteArray(32, '\0'));
        QCOMPARE(file->size, uint64_t(0));
        QCOMPARE(secret.userData().comment, userData.comment);
    }

    // Reading a pipe would block until someone writes to it; such a path is
    // refused before anything opens it, behind a link too.
    void fileSecretRefusesPipes_data() {
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("pipe") << false;
        QTest::newRow("link to a pipe") << true;
    }
    void fileSecretRefusesPipes() {
        QFETCH(bool, throughLink);
        const QString pipe = path(QStringLiteral("pipe"));
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        QString given = pipe;
        if (throughLink) {
            given = path(QStringLiteral("link"));
            QVERIFY(QFile::link(pipe, given));
        }
        try {
            getFileSecret(given, UserData{});
            QFAIL("a pipe became a file secret");
        } catch (const std::exception &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("not a regular file"));
        }
    }

    // The stored file is found by the checksum's lower-case hexadecimal form
    // and decrypted in the progress overlay.
    void fileContentsAreDecrypted() {
        const QString stored = path(QStringLiteral("encrypted"));
        QVERIFY(writeFile(stored, "ciphertext"));
        _account->answer<QString>(QStringLiteral("fileLocation"), stored);
        _account->answer<QByteArray>(QStringLiteral("downloadFile"), "hello world");

        auto loaded =
            probe(loadFileBuffer(context(), folder(), fileSecret(QStringLiteral("a.txt"))));
        QTRY_VERIFY(loaded->done);

        QCOMPARE(loaded->error, QString());
        QCOMPARE(*loaded->value, std::optional<QByteArray>("hello world"));
        const QString hex =
            QStringLiteral("00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff");
        for (const QString &method :
             {QStringLiteral("fileLocation"), QStringLiteral("downloadFile")}) {
            const auto call = _account->callsTo(method).at(0);
            QCOMPARE(call.argument<QUuid>(0), folderId);
            QCOMPARE(call.argument<QUuid>(1), secretId);
            QCOMPARE(call.argument<QString>(2), hex);
        }
        QCOMPARE(_dialogs->opened, QStringList{QStringLiteral("progress-overlay")});
    }

    void missingStoredFileOpensItsDialog() {
        _account->answer<QString>(QStringLiteral("fileLocation"), path(QStringLiteral("gone")));
        _fileDialogs->answer(path(QStringLiteral("never.txt")));

        downloadFileBuffer(context(), folder(), fileSecret(QStringLiteral("a.txt")));

        QTRY_COMPARE(_dialogs->opened, QStringList{QStringLiteral("file-missing")});
        QCOMPARE(_account->methods(), QStringList{QStringLiteral("fileLocation")});
        QVERIFY(_fileDialogs->requests().empty());
        QVERIFY(_toast->successes.isEmpty());
        QVERIFY(_banner->errors.isEmpty());
    }

    void savedContentsAreConfirmed() {
        const QString stored = path(QStringLiteral("encrypted"));
        QVERIFY(writeFile(stored, "ciphertext"));
        _account->answer<QString>(QStringLiteral("fileLocation"), stored);
        _account->answer<QByteArray>(QStringLiteral("downloadFile"), "hello world");
        _fileDialogs->answer(path(QStringLiteral("saved.txt")));

        downloadFileBuffer(context(), folder(), fileSecret(QStringLiteral("a.txt")));

        QTRY_COMPARE(_toast->successes, QStringList{QStringLiteral("File saved")});
        QCOMPARE(_fileDialogs->requests().at(0).suggestedName, QStringLiteral("a.txt"));
        QCOMPARE(readAll(path(QStringLiteral("saved.txt"))), QByteArray("hello world"));
        QVERIFY(_banner->errors.isEmpty());
    }

    void failedDecryptionIsShownInTheBanner() {
        const QString stored = path(QStringLiteral("encrypted"));
        QVERIFY(writeFile(stored, "ciphertext"));
        _account->answer<QString>(QStringLiteral("fileLocation"), stored);
        _account->fail(QStringLiteral("downloadFile"), CoreLibError(QStringLiteral("bad key")));

        downloadFileBuffer(context(), folder(), fileSecret(QStringLiteral("a.txt")));

        QTRY_COMPARE(_banner->errors, QStringList{QStringLiteral("bad key")});
        QVERIFY(_fileDialogs->requests().empty());
        QVERIFY(_toast->successes.isEmpty());
    }

    void onlyFileSecretsHaveContents() {
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 downloadFileBuffer(context(), folder(), contact("Jane")));
        auto loaded = probe(loadFileBuffer(context(), folder(), contact("Jane")));
        QTRY_VERIFY(loaded->done);
        QCOMPARE(loaded->error, QStringLiteral("secret must be a file variant"));
        QVERIFY(_account->calls.empty());
    }

    void cancelledImportDoesNothing() {
        _fileDialogs->answerCancel();
        auto imported = probe(importVcard(context(), folder()));
        QTRY_VERIFY(imported->done);
        QCOMPARE(*imported->value, std::optional<bool>());
        QVERIFY(_account->calls.empty());
        QVERIFY(_dialogs->opened.isEmpty());
    }

    // Each card moves the bar by its share of the announced total; the end
    // of the stream is the success, after which the folder is shown afresh.
    void importReportsEveryCard() {
        const QString file = path(QStringLiteral("three.vcf"));
        _fileDialogs->answer(file);
        auto imported = probe(importVcard(context(), folder()));
        QTRY_COMPARE(_account->methods(), QStringList{QStringLiteral("importVcardFile")});
        QCOMPARE(_account->calls.at(0).argument<QString>(0), file);
        QCOMPARE(_account->calls.at(0).argument<Summary>(1).id, folderId);

        auto &stream = _account->feed<ContactImportProgress>(QStringLiteral("importVcardFile"));
        stream.event(ContactImportProgress(ContactImportProgress_Ready{3}));
        const QStringList names{QStringLiteral("Ann"), QStringLiteral("Bo"), QStringLiteral("Cy")};
        for (int i = 0; i < names.size(); ++i)
            stream.event(ContactImportProgress(ContactImportProgress_Item{names[i], uint64_t(i)}));
        QTRY_COMPARE(_dialogs->steps.size(), 3);
        QVERIFY(!imported->done);
        stream.end();
        QTRY_VERIFY(imported->done);

        QCOMPARE(*imported->value, std::optional<bool>(true));
        const QList<double> expected{1.0 / 3, 2.0 / 3, 1.0};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(_dialogs->steps[i].text, QStringLiteral("Importing %1...").arg(names[i]));
            QCOMPARE(_dialogs->steps[i].value, std::optional<double>(expected[i]));
            QCOMPARE(_dialogs->steps[i].amount, std::optional<double>(3));
        }
        QCOMPARE(_navigator->visited, QStringList{QStringLiteral("/folders/%1?now=%2")
                                                      .arg(folderId.toString(QUuid::WithoutBraces))
                                                      .arg(_clock.now().toMSecsSinceEpoch())});
        QCOMPARE(_toast->successes, QStringList{QStringLiteral("vCard imported")});
        QCOMPARE(_countRefreshes, 1);
        // The folder's page may be open already: its list loads again.
        QCOMPARE(_reloadedLists, _navigator->visited);
    }

    // Without a total the bar stays open-ended; the first-run setup imports
    // without leaving its page.
    void importWithoutTotalOrNavigation() {
        _fileDialogs->answer(path(QStringLiteral("cards.vcf")));
        auto imported = probe(importVcard(context(), folder(), false));
        QTRY_COMPARE(_account->calls.size(), size_t(1));
        auto &stream = _account->feed<ContactImportProgress>(QStringLiteral("importVcardFile"));
        stream.event(ContactImportProgress(ContactImportProgress_Item{QStringLiteral("Ann"), 0}));
        stream.end();
        QTRY_VERIFY(imported->done);

        QCOMPARE(*imported->value, std::optional<bool>(true));
        QCOMPARE(_dialogs->steps.size(), 1);
        QCOMPARE(_dialogs->steps[0].value, std::optional<double>());
        QVERIFY(_navigator->visited.isEmpty());
        QVERIFY(_toast->successes.isEmpty());
        QCOMPARE(_countRefreshes, 0);
        QVERIFY(_reloadedLists.isEmpty());
    }

    void failedImportIsShownInTheBanner() {
        _fileDialogs->answer(path(QStringLiteral("broken.vcf")));
        auto imported = probe(importVcard(context(), folder()));
        QTRY_COMPARE(_account->calls.size(), size_t(1));
        auto &stream = _account->feed<ContactImportProgress>(QStringLiteral("importVcardFile"));
        stream.event(ContactImportProgress(ContactImportProgress_Ready{2}));
        stream.error(QStringLiteral("malformed card at line 4"));
        QTRY_VERIFY(imported->done);

        QCOMPARE(*imported->value, std::optional<bool>(false));
        QCOMPARE(_banner->errors, QStringList{QStringLiteral("malformed card at line 4")});
        QVERIFY(_navigator->visited.isEmpty());
        QVERIFY(_toast->successes.isEmpty());
    }

    // The core library writes the chosen file itself (built in its own
    // scratch folder and placed in one step); nothing is written here.
    void exportGoesStraightToTheChosenFile() {
        const QString target = path(QStringLiteral("Contacts.vcf"));
        QVERIFY(writeFile(target, "old cards"));
        _fileDialogs->answer(target);
        auto pending = _account->hold<void>(QStringLiteral("exportAllVcards"));

        auto exported = probe(exportAllVcards(context()));
        QTRY_COMPARE(_account->methods(), QStringList{QStringLiteral("exportAllVcards")});
        QCOMPARE(_fileDialogs->requests().at(0).suggestedName, QStringLiteral("Contacts.vcf"));
        QCOMPARE(_account->calls.at(0).argument<QString>(0), target);
        QCOMPARE(readAll(target), QByteArray("old cards"));
        pending->finish();
        QTRY_VERIFY(exported->done);

        QCOMPARE(exported->error, QString());
        QCOMPARE(_toast->successes, QStringList{QStringLiteral("vCard exported")});
        verifyOnlyFile(QStringLiteral("Contacts.vcf"));
    }

    // A failure says why; the core leaves the old file as it was.
    void failedExportKeepsTheOldFile() {
        const QString target = path(QStringLiteral("Jane Doe.vcf"));
        QVERIFY(writeFile(target, "old card"));
        _fileDialogs->answer(target);
        auto pending = _account->hold<void>(QStringLiteral("exportVcardFile"));

        auto exported =
            probe(exportVcard(context(), folder(), contact(QStringLiteral("Jane Doe"))));
        QTRY_COMPARE(_account->calls.size(), size_t(1));
        QCOMPARE(_fileDialogs->requests().at(0).suggestedName, QStringLiteral("Jane Doe.vcf"));
        const auto call = _account->calls.at(0);
        QCOMPARE(call.argument<QString>(0), target);
        QCOMPARE(call.argument<Summary>(1).id, folderId);
        QCOMPARE(call.argument<QUuid>(2), secretId);
        pending->setException(std::make_exception_ptr(CoreLibError(QStringLiteral("disk full"))));
        pending->finish();
        QTRY_VERIFY(exported->done);

        QCOMPARE(readAll(target), QByteArray("old card"));
        QCOMPARE(_banner->errors, QStringList{QStringLiteral("disk full")});
        QVERIFY(_toast->successes.isEmpty());
        verifyOnlyFile(QStringLiteral("Jane Doe.vcf"));
    }

    // A destination that cannot be written fails before the core is asked.
    void unwritableDestinationFailsFirst() {
        _fileDialogs->answer(path(QStringLiteral("missing folder/Contacts.vcf")));
        auto exported = probe(exportAllVcards(context()));
        QTRY_VERIFY(exported->done);
        QVERIFY(_account->calls.empty());
        QCOMPARE(_banner->errors.size(), 1);
        QVERIFY(_banner->errors.front().startsWith(QStringLiteral("The file could not be saved")));
        QVERIFY(_toast->successes.isEmpty());
    }

    void cancelledExportDoesNothing() {
        _fileDialogs->answerCancel();
        auto exported = probe(exportAllVcards(context()));
        QTRY_VERIFY(exported->done);
        QVERIFY(_account->calls.empty());
        QVERIFY(_toast->successes.isEmpty());
        QVERIFY(_banner->errors.isEmpty());
    }
};

TVM_TEST_GUILESS_MAIN(AccountFilesTest)

} // namespace tst_account_files
#include "tst_account_files.moc"
