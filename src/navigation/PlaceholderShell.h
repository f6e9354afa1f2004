#pragma once

#include "navigation/ShellView.h"

class QBoxLayout;

// The frame of a shell until its own is built: the branch fills it, or,
// for a list shell, the list's placeholder stands beside the branch, which
// shows only while a secret or a new secret is open.
class PlaceholderShell : public ShellView {
    Q_OBJECT
public:
    // screen: the class name of the list shown beside the branch; empty for none.
    explicit PlaceholderShell(const QString &screen, QWidget *parent = nullptr);

    void update(const ScreenContext &shell, const ScreenContext &branch) override;

private:
    QWidget *_list = nullptr;
};
