#pragma once

#include <QWidget>

#include <functional>

// Holds the place of the standard app bar until it is built: the menu button
// that opens the modal drawer in a narrow window, a back button when asked
// for, and the title.
class AppBarStandIn : public QWidget {
    Q_OBJECT
public:
    static constexpr int height = 56;

    AppBarStandIn(QWidget *title, bool showBack, std::function<void()> onBack,
                  QWidget *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void followWidth();

    QWidget *_menu;
};

// The app bar of a page body; the one place that says which widget it is.
QWidget *makeStandardAppBar(QWidget *title, bool showBack, std::function<void()> onBack,
                            QWidget *parent = nullptr);
