#pragma once

#include <QFrame>

// Stands for a screen that is not built yet: it shows the screen's class
// name and carries it as its control key.
class PlaceholderScreen : public QFrame {
    Q_OBJECT
public:
    explicit PlaceholderScreen(const QString &screen, QWidget *parent = nullptr);
};
