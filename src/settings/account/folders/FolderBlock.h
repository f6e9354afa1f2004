#pragma once

#include <QWidget>

class QAbstractButton;

// One block of a folder's page: a box title over a bordered box holding a
// description and the block's button.
class FolderBlock : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `action`, which may be any widget (a notice).
    FolderBlock(const QString &title, const QString &description, QWidget *action,
                QWidget *parent = nullptr);
};
