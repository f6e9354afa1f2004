#pragma once

#include <QCoro/QCoroTask>
#include <QString>

// The archive and pairing dialogs of the application page, over its
// signed-in account (the first --signup):
//   --archive-dialog import   signed out, the import dialog reviewing that
//                             account's archive as an account new here
//   --archive-dialog restore  the restore dialog's folder checklist
//   --pair-dialog offer       the offer to a desktop through a folder server
//   --pair-dialog accept      the accept dialog's link form, signed out
QCoro::Task<void> openArchiveDialog(QString which);
QCoro::Task<void> openPairDialog(QString which);
