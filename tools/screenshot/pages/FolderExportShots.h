#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The folder export dialog over the signed-in account (the first --signup),
// on its "Travel" folder, at one of its steps:
//   --export-folder password   the generated password and the save choice
//   --export-folder identity   the account password asked before saving
//   --export-folder export     the export run through into a scratch file; it
//                              is usually done before the picture is taken
QCoro::Task<void> openExportFolderShot(QString step);
