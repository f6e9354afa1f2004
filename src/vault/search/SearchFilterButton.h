#pragma once

#include <QWidget>

#include <functional>

class AppIconButton;

// The magnifier at the start of the search bar that opens the filter sheet.
// Control key of the button: "search:query-filter".
class SearchFilterButton : public QWidget {
    Q_OBJECT
public:
    explicit SearchFilterButton(std::function<void()> onPressed, QWidget *parent = nullptr);

    AppIconButton *button() const { return _button; }

private:
    AppIconButton *_button;
};
