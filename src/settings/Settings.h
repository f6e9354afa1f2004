#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

class AppLocalizations;
class QVBoxLayout;
class User;

// The settings home: the account, security, appearance, general and
// advanced sections, each a column of rows that open a page or act.
class Settings : public QWidget {
    Q_OBJECT
public:
    Settings(User &user, const AppLocalizations &texts, QWidget *parent = nullptr);

private:
    QWidget *accountSection(const AppLocalizations &texts);
    QWidget *securitySection(const AppLocalizations &texts);
    QWidget *appearanceSection(const AppLocalizations &texts);
    QWidget *generalSection(const AppLocalizations &texts);
    QWidget *advancedSection(const AppLocalizations &texts);

    // Asks, resets the account's preferences and says so; a failure shows
    // in the error banner.
    static QCoro::Task<void> resetPreferences(QPointer<Settings> self, QString address);

    // The grid-view switch shows its value from when it was made: after a
    // reset the section is made anew.
    void refreshAppearance();

    QPointer<User> _user;
    QVBoxLayout *_sections = nullptr;
    QWidget *_appearance = nullptr;
};
