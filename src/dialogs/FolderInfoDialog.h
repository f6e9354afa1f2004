#pragma once

#include "ffi/api/types/Summary.h"

#include <QCoro/QCoroTask>
#include <QWidget>

// The facts of one folder: its name, identifier, cipher and key derivation
// (each copied by a press) and its number of secrets from the signed-in
// user's counts. Closed by "Ok".
class FolderInfoDialog : public QWidget {
    Q_OBJECT
public:
    // Throws std::invalid_argument for a cipher or key derivation without a
    // name.
    explicit FolderInfoDialog(const Summary &folder, QWidget *parent = nullptr);
};

// Shows the folder's facts on the main navigator's dialog layer; answers
// once "Ok", Escape or a tap outside closes it.
QCoro::Task<void> openFolderInfo(Summary folder);
