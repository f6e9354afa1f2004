#pragma once

#include <QWidget>

// A settings page: the dashboard layout with the page's title and, below
// the settings home, a back button that pops the branch's top page; under
// it the screen, in a vertically scrolling page unless it scrolls itself.
// Control key: "settings-page".
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `title` and `screen`.
    SettingsPage(QWidget *title, QWidget *screen, bool showBack, bool bodyScrollsItself,
                 QWidget *parent = nullptr);
};
