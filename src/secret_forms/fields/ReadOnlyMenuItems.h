#pragma once

#include "controls/PopupMenuCallback.h"
#include "ffi/api/types/SecretData.h"
#include "ffi/api/types/Summary.h"
#include "forms/CopyValueMenuItem.h"
#include "helpers/AccountContext.h"
#include "secret_forms/fields/FileMetaData.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
class User;

// The entries of the menus that read-only cells offer. Every entry shows an
// icon and one line of text. Copies of values use the signed-in user's
// clipboard time-out; nothing is copied when the value is none or the
// context has gone meanwhile.

// Copies the date in the caller's format, or "" without a date.
PopupMenuCallback copyValueMenuDate(QWidget *context, std::optional<QDateTime> date,
                                    std::function<QString(const QDateTime &)> format);
// before, Copy value, Copy label, Copy both ("label=value"), after.
QList<PopupMenuCallback> keyValuePopupMenu(QWidget *context, std::function<QString()> labelGetter,
                                           std::function<QString()> valueGetter,
                                           QList<PopupMenuCallback> before = {},
                                           QList<PopupMenuCallback> after = {});
// Copy checksum, View image (supported image types only), Get info; empty
// without file facts. onViewImage runs once the menu has closed.
QList<PopupMenuCallback>
getFilePopupMenuItems(QWidget *context, std::optional<FileMetaData> meta,
                      std::function<void(const FileMetaData &)> onViewImage = {});
// "Download": decrypts the file and offers to save it (not awaited). Without
// a user, the signed-in user of the context's scope when it is chosen.
PopupMenuCallback getFileDownloadMenuItem(QWidget *context, User *user, Summary folder,
                                          SecretData secretData);

// "View image": decrypts the stored file and shows it; a failure to load
// or to decode the image shows in the error banner and no preview opens.
// Without a user, the signed-in user of the context's scope.
QCoro::Task<void> viewFileImage(QPointer<QWidget> context, QPointer<User> owner, Summary folder,
                                SecretData data, FileMetaData meta);
