#pragma once

#include <QWidget>

class LargeButton;

// The page that imports an account from a backup archive. The import-account
// dialog is not offered yet, so its Restore button is disabled.
class ImportAccount : public QWidget {
    Q_OBJECT
public:
    explicit ImportAccount(QWidget *parent = nullptr);

    LargeButton *restoreButton() const { return _restore; }

private:
    LargeButton *_restore;
};
