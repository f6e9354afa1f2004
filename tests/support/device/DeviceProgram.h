#pragma once

// One device of an account as a program of its own: a documents folder, the
// real core library through the bridge, and commands read line by line from
// standard input. Every command ends with one line "ok <command> ..." or
// "error <command> <sentence>"; what the core library acknowledged on the
// way is printed as it happens ("ack create <label>", "link <pairing link>"),
// so whoever kills the program knows what was confirmed before it died.
//
//   signup <name> <password>          ok signup <address>
//   signin <address> <password>       ok signin (the password is the rest
//                                     of the line)
//   server <url>                      adds a server
//   folder <name>                     creates a folder (synced as it is
//                                     made): ok folder <id>
//   create <prefix> <first> <count> <fileEvery>
//                                     creates secrets labelled prefix+number
//                                     (a file for every fileEvery-th, 0 for
//                                     none), each acknowledged on its own
//   password <new>                    changes the account's password
//   login <label> <user> <password> <url>
//                                     creates a login in the default folder
//   edit <label> <text>               gives the note under the label a new
//                                     text, or the login a new password
//                                     (the rest of the line)
//   delete <label>                    deletes the secret under the label
//   sync                              syncs with every server, files queued;
//                                     each secret whose change met another
//                                     device's follows "ok sync" as
//                                     "edit:<id>" or "undone:<id>"
//   settle                            waits until no file is left to move
//                                     between the device and its servers
//                                     (queued by a sync before it, with at
//                                     least one server); an error when a
//                                     transfer gave up
//   list                              "item <label> <digest>" for every
//                                     secret (DeviceContent.h), then ok list <n>
//   check [account]                   the account and file integrity checks
//                                     (only the account's with "account")
//   offer <url>                       offers the account for pairing: prints
//                                     "link <text>", ends when it is accepted
//   accept <link>                     joins the account a link offers
//   devices                           "device <public id>" for every device
//                                     the account trusts, then ok devices <n>
//   revoke <public id> [renew]        revokes a trusted device, renewing the
//                                     account's keys with "renew"
//   renew                             renews the account's keys
//   signout, quit

#include "ffi/api/types/Summary.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <memory>
#include <set>
#include <utility>

class AccountUser;
class ApplicationImpl;
class Subscription;

class DeviceProgram : public QObject {
    Q_OBJECT

public:
    DeviceProgram(QString documents, QString description);
    ~DeviceProgram() override;

    // Starts the core library, then runs the commands until standard input
    // ends or "quit"; the application's exit code follows.
    QCoro::Task<> run();

Q_SIGNALS:
    void linesArrived();

private:
    void readInput();
    QCoro::Task<> execute(const QStringList &words);
    QCoro::Task<> signUp(const QStringList &words);
    QCoro::Task<> signIn(const QStringList &words);
    QCoro::Task<> create(const QStringList &words);
    QCoro::Task<> sync();
    QCoro::Task<> settle();
    QCoro::Task<> list();
    QCoro::Task<> login(const QStringList &words);
    // Changes the text of a note, or deletes a secret, found by its label.
    QCoro::Task<> edit(const QStringList &words);
    QCoro::Task<> remove(const QStringList &words);
    QCoro::Task<std::pair<Summary, QUuid>> findSecret(const QString &label);
    QCoro::Task<> check(bool accountOnly);
    // The digest of what the secret holds; "file-missing" for a file secret
    // whose file is not (yet) stored here.
    QCoro::Task<QString> digestOf(const Summary &folder, const QUuid &secretId);
    QCoro::Task<> offer(const QStringList &words);
    QCoro::Task<> accept(const QStringList &words);
    QCoro::Task<> devices();
    QCoro::Task<> revoke(const QStringList &words);
    QCoro::Task<Summary> defaultFolder();
    void followTransfers();

    QString _documents;
    QString _description;
    std::shared_ptr<ApplicationImpl> _application;
    std::shared_ptr<AccountUser> _account;
    std::unique_ptr<Subscription> _transfers;
    std::set<uint64_t> _activeTransfers;
    uint64_t _transferEvents = 0;
    int _failedTransfers = 0;
    QByteArray _input;
    QStringList _lines;
    bool _inputEnded = false;
};
