#pragma once

#include <QWidget>

// Tells that a secret's stored file is not where the core library says.
class FileMissingDialog : public QWidget {
    Q_OBJECT
public:
    FileMissingDialog(const QString &path, const QString &name, QWidget *parent = nullptr);
};
