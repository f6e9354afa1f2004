#pragma once

#include "forms/dialogs/ConfirmDelete.h"

// "Delete Folder": the folder's name typed to confirm, then the identity, then
// the folder deleted in the core library.
class ConfirmDeleteFolderDialog : public ConfirmDelete {
    Q_OBJECT
public:
    ConfirmDeleteFolderDialog(User &user, const Summary &folder, QWidget *parent = nullptr,
                              AuthPreferences *authPreferences = nullptr,
                              DeviceAuth *device = nullptr);
};

// "Delete Secret": the secret's name typed to confirm, then the identity,
// then the caller's deletion.
class ConfirmDeleteSecretDialog : public ConfirmDelete {
    Q_OBJECT
public:
    // user: the account whose identity is confirmed (the dialog layer stands
    // outside the user scope).
    ConfirmDeleteSecretDialog(const QString &name, Deletion deletion, QWidget *parent = nullptr,
                              User *user = nullptr);
};

// Answers the deleted folder, the failure, or nothing when cancelled.
QCoro::Task<std::optional<Result<Summary>>> openDeleteFolderDialog(QWidget *parent, User &user,
                                                                   Summary folder);
// Answers the secret's name, the failure, or nothing when cancelled.
QCoro::Task<std::optional<Result<QString>>> openDeleteSecretDialog(QWidget *parent, QString name,
                                                                   ConfirmDelete::Deletion deletion,
                                                                   User *user = nullptr);
