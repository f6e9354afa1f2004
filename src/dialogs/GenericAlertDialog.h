#pragma once

#include <QWidget>

// A titled alert: the content, scrollable, 320 to 640 wide, and "Ok".
class GenericAlertDialog : public QWidget {
    Q_OBJECT
public:
    GenericAlertDialog(const QString &title, QWidget *content, QWidget *parent = nullptr);
};
