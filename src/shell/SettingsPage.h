#pragma once

#include <QPointer>
#include <QWidget>

// A settings page: the dashboard layout with the page's title and, below
// the settings home, a back button that pops the branch's top page; under
// it the screen, in a vertically scrolling page unless it scrolls itself.
// Back on it from a page it opened, the keyboard is where it left: on the
// row that opened that page. Control key: "settings-page".
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `title` and `screen`.
    SettingsPage(QWidget *title, QWidget *screen, bool showBack, bool bodyScrollsItself,
                 QWidget *parent = nullptr);

protected:
    void hideEvent(QHideEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *_screen;
    // The control of the screen the keyboard was on when the page went.
    QPointer<QWidget> _left;
};
