#pragma once

#include <QWidget>

// On small screens only: the search icon "search:secrets" that goes to the
// search page as it stands (no resets). Wider screens have the drawer's
// search entry instead.
class SearchButton : public QWidget {
    Q_OBJECT
public:
    explicit SearchButton(QWidget *parent = nullptr);

    // Follows the width of the window it stands in.
    void setSmall(bool small);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *_button;
};
