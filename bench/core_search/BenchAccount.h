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
#include "secrets/SecretRecord.h"
#include "secrets/SecretStore.h"

#include <memory>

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

} // namespace benchdata
