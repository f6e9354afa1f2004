#pragma once

// A real account on disk holding the generated secrets, stored as the
// secrets code stores them (sealed metadata and body per row), written in
// one transaction. Signing up runs the key derivation of the profile the
// environment chooses; the benchmarks set the fast one, and time neither.

#include "BenchDocuments.h"

#include "account/AccountCreation.h"
#include "account/AccountDatabase.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "app/CoreApplication.h"
#include "folders/AccountFolders.h"
#include "secrets/SecretRecord.h"
#include "secrets/SecretStore.h"

#include <QCoreApplication>
#include <QProcess>

#include <sodium.h>

#include <cstdio>
#include <memory>
#include <optional>

namespace benchdata {

inline const QString kPassword = QStringLiteral("correct horse battery staple");

// Signs up in the documents folder and stores `count` secrets; the session
// stays signed in.
inline std::unique_ptr<tvmcore::AccountSession> seededAccount(const QString &documents,
                                                              size_t count) {
    using namespace tvmcore;
    const auto application = tvmcore::CoreApplication::open(documents);
    std::unique_ptr<AccountSession> session = AccountCreation::signUp(
        AccountStore(application->root()),
        AccountCreation::Request{.accountName = QStringLiteral("Bench %1").arg(count),
                                 .password = kPassword,
                                 .savePassword = false,
                                 .defaultFolderName = QStringLiteral("Documents"),
                                 .archiveFolderName = QStringLiteral("Archive"),
                                 .authenticatorFolderName = QStringLiteral("Authenticator"),
                                 .contactsFolderName = QStringLiteral("Contacts"),
                                 .deviceInfo = QStringLiteral("{}")});
    const std::vector<Summary> folders = session->folders();
    const auto db = session->database();
    SecretStore store(*db, *session->keyring());
    AccountDatabase::Transaction transaction(*db);
    for (const Generated &secret : generate(count))
        store.insert(folders.at(secret.folder).id, QUuid::createUuid(),
                     SecretStore::encodeMeta(secret.meta).view(),
                     SecretRecord{.secret = contentOf(secret.meta)}.encode().view());
    transaction.commit();
    return session;
}

// A person's vault (generateVault) of `count` secrets in `folders` folders
// (the account's four and new ones), stored by the core directly in one
// transaction; the session stays signed in.
inline std::unique_ptr<tvmcore::AccountSession> seededVault(const QString &documents, size_t count,
                                                            size_t folders = 50) {
    using namespace tvmcore;
    std::unique_ptr<AccountSession> session = seededAccount(documents, 0);
    for (size_t made = session->folders().size(); made < folders; ++made)
        AccountFolders(*session).create(QStringLiteral("Folder %1").arg(made));
    const std::vector<Summary> all = session->folders();
    const auto db = session->database();
    SecretStore store(*db, *session->keyring());
    AccountDatabase::Transaction transaction(*db);
    for (const VaultSecret &secret : generateVault(count, all.size()))
        store.insert(all.at(secret.generated.folder).id, QUuid::createUuid(),
                     SecretStore::encodeMeta(secret.generated.meta).view(),
                     SecretRecord{.secret = contentOf(secret)}.encode().view());
    transaction.commit();
    return session;
}

// Seeding in a process of its own keeps the generated secrets out of the
// benchmark's own peak resident memory. A benchmark's main() first calls
// seedMain(), which answers the exit code when the process was started to
// seed, then seedElsewhere() for each account it needs: the new account's
// address, or empty when seeding failed.
inline std::optional<int> seedMain(int argc, char **argv) {
    if (argc != 4 || qstrcmp(argv[1], "--seed-vault") != 0)
        return std::nullopt;
    if (sodium_init() < 0)
        return 1;
    auto session = seededVault(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toULongLong());
    std::fputs(qPrintable(session->account().address), stdout);
    session->signOut();
    return 0;
}

// seedMain() for a benchmark of the application: unless this process was
// started to seed, the core library derives keys with the test profile the
// seeded accounts were made with.
inline std::optional<int> seedMainOrTestKeys(int argc, char **argv) {
    if (const std::optional<int> seeded = seedMain(argc, argv))
        return seeded;
    qputenv("TVM_KDF_PROFILE", "test");
    return std::nullopt;
}

inline QString seedElsewhere(const QString &documents, size_t count) {
    QProcess seeder;
    seeder.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--seed-vault"), documents, QString::number(count)});
    if (!seeder.waitForFinished(-1) || seeder.exitCode() != 0)
        return {};
    return QString::fromLatin1(seeder.readAllStandardOutput()).trimmed();
}

} // namespace benchdata
