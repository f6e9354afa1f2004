#pragma once

#include <QWidget>

class QLabel;

// A title and, when given, a subtitle below it in the secondary text colour.
// Control keys: "title", "subtitle".
class ScreenDetails : public QWidget {
    Q_OBJECT
public:
    explicit ScreenDetails(const QString &title, const QString &subtitle = {},
                           QWidget *parent = nullptr);

    QLabel *title() const { return _title; }
    // Null when no subtitle was given.
    QLabel *subtitle() const { return _subtitle; }

private:
    QLabel *_title;
    QLabel *_subtitle = nullptr;
};
