#pragma once

#include <QWidget>

class AppLocalizations;
class SoftwareUpdate;
class SoftwareUpdateFlow;
class User;

// The software-update page: the "Version" section holding the update panel
// for the signed-in user.
class Update : public QWidget {
    Q_OBJECT
public:
    Update(SoftwareUpdate &update, User &user, const AppLocalizations &texts,
           QWidget *parent = nullptr);

    SoftwareUpdateFlow *flow() const { return _flow; }

private:
    SoftwareUpdateFlow *_flow;
};
