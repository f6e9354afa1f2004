#pragma once

#include <QWidget>

class SoftwareUpdate;
class SoftwareUpdateFlow;
class User;

// The full-screen update panel, titled "Update"; works signed out too.
class SoftwareUpdateDialog : public QWidget {
    Q_OBJECT
public:
    SoftwareUpdateDialog(SoftwareUpdate &update, User *user, QWidget *parent = nullptr);

    SoftwareUpdateFlow *flow() const { return _flow; }

private:
    SoftwareUpdateFlow *_flow;
};
