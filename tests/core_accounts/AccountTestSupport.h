#pragma once

#include "account/AccountCreation.h"
#include "account/AccountDatabase.h"
#include "account/AccountDirectory.h"
#include "account/AccountError.h"
#include "account/AccountKeyring.h"
#include "account/AccountSession.h"
#include "account/AccountStore.h"
#include "account/SealedFields.h"
#include "account/SqlStatement.h"
#include "crypto/CryptoError.h"
#include "ffi/api/types/SecretMeta.h"
#include "ffi/codec/ValueCodec.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "QStringPrinting.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <functional>

namespace accounttest {

using namespace tvmcore;

inline const QString kPassword = QStringLiteral("correct horse battery staple");

// The message of the failure `call` throws, or "" when it throws none.
inline QString errorOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const AccountError &e) {
        return e.message();
    } catch (const CryptoError &e) {
        return e.message();
    }
    return {};
}

inline QByteArray readAll(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void writeAll(const QString &path, const QByteArray &content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Every file below `root`, recursively.
inline QStringList filesBelow(const QString &root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// A fresh application folder per test, with a ready-made sign-up.
class AccountTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_GE(sodium_init(), 0);
        ASSERT_TRUE(_dir.isValid());
    }

    QString root() const { return _dir.path() + QStringLiteral("/app"); }
    AccountStore store() const { return AccountStore(root()); }

    static AccountCreation::Request request(const QString &password = kPassword) {
        return AccountCreation::Request{
            .accountName = QStringLiteral("Ada"),
            .password = password,
            .savePassword = true,
            .defaultFolderName = QStringLiteral("Documents"),
            .archiveFolderName = QStringLiteral("Archive"),
            .authenticatorFolderName = QStringLiteral("Authenticator"),
            .contactsFolderName = QStringLiteral("Contacts"),
            .deviceInfo = QStringLiteral(R"({"computerName":"desk"})"),
        };
    }

    std::unique_ptr<AccountSession> signUp() { return AccountCreation::signUp(store(), request()); }

    // Signs up, then signs out, and answers the address.
    QString signedOutAccount() {
        auto session = signUp();
        const QString address = session->account().address;
        session->signOut();
        return address;
    }

    QString accountDir(const QString &address) const { return store().directoryOf(address); }

    // The accounts this device lists.
    std::vector<AccountInfo> listed(int *unreadable = nullptr) const {
        std::vector<AccountInfo> accounts;
        for (const AccountEntry &entry :
             AccountDirectory(store().accountsDirectory()).list(unreadable))
            accounts.push_back(AccountInfo{.address = entry.address, .name = entry.name});
        return accounts;
    }

    // A secret stored the way the secrets of the account are: metadata and
    // body sealed with the folder's key, bound to folder and secret ids.
    static QUuid addSecret(AccountSession &session, const QUuid &folder, const QString &label,
                           const QByteArray &body) {
        const QUuid id = QUuid::createUuid();
        const QString folderId = AccountKeyring::idText(folder);
        const QString secretId = AccountKeyring::idText(id);
        WireWriter meta;
        tvm::wire::write(meta, SecretMeta{.kind = SecretType::note,
                                          .label = label,
                                          .tags = {QStringLiteral("work")},
                                          .favorite = true});
        auto keys = session.keyring();
        SqlStatement insert(
            session.database()->handle(),
            "INSERT INTO secrets (folder_id, id, meta, body) VALUES (?1, ?2, ?3, ?4)");
        insert.bind(1, folderId)
            .bind(2, secretId)
            .bind(3, keys->seal(SealedFields::kSecretMeta, folderId, secretId, meta.bytes()))
            .bind(4, keys->seal(SealedFields::kSecretBody, folderId, secretId, body))
            .run();
        return id;
    }

    static QByteArray readBody(AccountSession &session, const QUuid &folder, const QUuid &id) {
        const QString folderId = AccountKeyring::idText(folder);
        const QString secretId = AccountKeyring::idText(id);
        SqlStatement query(session.database()->handle(),
                           "SELECT body FROM secrets WHERE folder_id = ?1 AND id = ?2");
        query.bind(1, folderId).bind(2, secretId);
        if (!query.step())
            return {};
        return session.keyring()
            ->open(SealedFields::kSecretBody, folderId, secretId, query.blob(0))
            .view()
            .toByteArray();
    }

private:
    QTemporaryDir _dir;
};

} // namespace accounttest
