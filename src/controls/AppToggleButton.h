#pragma once

#include <QAbstractButton>
#include <QList>
#include <QWidget>

#include <functional>

// A bar of equal buttons used as a row of actions: pressing button i reports
// i and its flag. The flags are the caller's and never change here.
class AppToggleButton : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `children`, one per button.
    AppToggleButton(QList<QWidget *> children, std::function<void(int, bool)> onPressed,
                    QList<bool> isSelected, QWidget *parent = nullptr);

    const QList<bool> &flags() const { return _flags; }
    QList<QAbstractButton *> buttons() const { return _buttons; }
    // The width of each button for the bar's available width.
    static int buttonWidth(int availableWidth, int count);

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    std::function<void(int, bool)> _onPressed;
    QList<bool> _flags;
    QList<QAbstractButton *> _buttons;
};
