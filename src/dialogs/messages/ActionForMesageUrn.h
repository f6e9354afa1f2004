#pragma once

#include <QString>
#include <QUuid>

#include <functional>

class QWidget;

// The action button a message key carries, or nullptr: "Install" for the
// software-update message, which opens the software-update dialog; "Open the
// other version" for a secret changed on two devices, which opens the
// version kept in the folder's history and counts it as seen.
QWidget *actionForMesageUrn(const QString &key, QWidget *parent = nullptr);

// Opens a version kept in a folder's history, read-only. The settings
// screens, which own that view, put it in place at start-up.
using KeptVersionOpener = std::function<void(QWidget *context, const QUuid &folderId,
                                             const QUuid &secretId, const QString &commit)>;
void setKeptVersionOpener(KeptVersionOpener opener);

// Opens the software-update dialog; a test may put its own opener in place.
using SoftwareUpdateOpener = std::function<void(QWidget *context)>;
void setSoftwareUpdateOpener(SoftwareUpdateOpener opener);
void openSoftwareUpdateDialog(QWidget *context);
