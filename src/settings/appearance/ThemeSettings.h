#pragma once

#include <QStringList>
#include <QWidget>

class AppLocalizations;
class QVBoxLayout;
class ThemeManager;

// The signed-in account's colour theme: system, light or dark, the one worn
// checked. A tap stores the choice and only then wears it; a choice that
// could not be stored changes nothing and says so in the error toast.
class ThemeSettings : public QWidget {
    Q_OBJECT
public:
    ThemeSettings(ThemeManager &themes, QString address, QWidget *parent = nullptr);

    // The ids offered, in their order.
    static const QStringList &themeIds();

private:
    void build();
    static QString title(const AppLocalizations &texts, const QString &themeId);
    static QString subTitle(const AppLocalizations &texts, const QString &themeId);

    ThemeManager &_themes;
    QString _address;
    QVBoxLayout *_column;
    QWidget *_section = nullptr;
};
