#pragma once

#include <QWidget>

class AppIconButton;
class FilledCircle;
class MessagesCountNotifier;

// The messages button of the signed-in pages, shown only while there is a
// system message, with a dot over it while one is unread, coloured by the
// most severe unread level. Its press opens the messages dialog.
class SystemMessagesButton : public QWidget {
    Q_OBJECT
public:
    static constexpr QRgb errorDot = 0xFFDE3730;
    static constexpr QRgb warningDot = 0xFFFF9800;
    static constexpr QRgb infoDot = 0xFF3970E9;

    explicit SystemMessagesButton(MessagesCountNotifier &counts, QWidget *parent = nullptr);

    // The dot's colour; invalid while nothing is unread.
    QColor dotColor() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    MessagesCountNotifier &_counts;
    AppIconButton *_button;
    FilledCircle *_dot;
};
