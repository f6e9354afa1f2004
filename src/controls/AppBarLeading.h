#pragma once

#include <QWidget>

#include <functional>

// The control at the start of an app bar: below 768 pixels with the back
// hidden, the menu button "drawer:menu" that opens the drawer; otherwise,
// with the back hidden, nothing; else the back button.
class AppBarLeading : public QWidget {
    Q_OBJECT
public:
    enum class Shows { menu, nothing, back };

    AppBarLeading(bool small, std::function<void()> onBack, bool hideBack, bool hideMenu,
                  QWidget *parent = nullptr);

    Shows shows() const { return _shows; }

private:
    Shows _shows;
};
