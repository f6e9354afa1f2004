#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The folder export dialog over the signed-in account (the first --signup),
// on its "Travel" folder, at one of its steps:
//   --export-folder password   the generated password and the save choice
//   --export-folder identity   the account password asked before saving
//   --export-folder export     the export running into a scratch file
QCoro::Task<void> openExportFolderShot(QString step);
