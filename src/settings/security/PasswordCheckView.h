#pragma once

#include <QWidget>

class User;

// Whether passwords are checked against known breaches, and where.
class PasswordCheckView : public QWidget {
    Q_OBJECT
public:
    explicit PasswordCheckView(User &user, QWidget *parent = nullptr);
};
