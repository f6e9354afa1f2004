#pragma once

#include <QColor>
#include <QFrame>

class QBoxLayout;
class QPushButton;

// The look that the banner and the toasts share: a coloured bar with an
// icon, a wrapping plain-text message and, at the end, its actions.
class MessageBar : public QFrame {
    Q_OBJECT
public:
    static inline const QColor textColor = QColor::fromRgba(0xFFC5C6D0);

    MessageBar(const QColor &background, char32_t icon, const QColor &foreground,
               const QString &message, QWidget *parent = nullptr);

    // A flat button in the bar's action colour.
    QPushButton *addAction(const QString &label, const QString &key);
    QString message() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

private:
    QBoxLayout *_row;
    class QLabel *_message;
};
