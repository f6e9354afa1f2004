#pragma once

#include <QString>

#include <functional>

class QWidget;

// The action button a message key carries, or nullptr: "Install" for the
// software-update message, which opens the software-update dialog.
QWidget *actionForMesageUrn(const QString &key, QWidget *parent = nullptr);

// Opens the software-update dialog; a test may put its own opener in place.
using SoftwareUpdateOpener = std::function<void(QWidget *context)>;
void setSoftwareUpdateOpener(SoftwareUpdateOpener opener);
void openSoftwareUpdateDialog(QWidget *context);
