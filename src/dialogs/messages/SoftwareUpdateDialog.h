#pragma once

#include <QWidget>

class SoftwareUpdate;
class SoftwareUpdateFlow;
class User;

// The update panel of the running build, for the user when there is one,
// opening the release notes in their dialog.
SoftwareUpdateFlow *newSoftwareUpdateFlow(SoftwareUpdate &update, User *user);

// The full-screen update panel, titled "Update"; works signed out too.
class SoftwareUpdateDialog : public QWidget {
    Q_OBJECT
public:
    SoftwareUpdateDialog(SoftwareUpdate &update, User *user, QWidget *parent = nullptr);

    SoftwareUpdateFlow *flow() const { return _flow; }

private:
    SoftwareUpdateFlow *_flow;
};
