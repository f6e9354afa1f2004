#pragma once

#include <QAbstractButton>

class QLabel;

// One choice of the add-account page: a rounded tile with the icon, the
// title over the subtitle and a chevron; a press goes to its location.
class AccountTypeButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int radius = 4;

    AccountTypeButton(const QString &key, const QString &title, const QString &subtitle,
                      char32_t icon, QString location, QWidget *parent = nullptr);

    const QString &location() const { return _location; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString _location;
    bool _hovered = false;
};
