#pragma once

#include <QWidget>

#include <functional>

// The wide box under an editable secret form that adds a custom field:
// "Add files, notes, passwords and more..." with an add icon at its end.
class AddFieldButton : public QWidget {
    Q_OBJECT
public:
    explicit AddFieldButton(std::function<void()> onTap, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void()> _onTap;
};
