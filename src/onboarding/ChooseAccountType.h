#pragma once

#include <QWidget>

// The add-account page at /accounts/new: the logo over the three ways to add
// an account. Its back button goes to "/", where the router picks the first
// page again.
class ChooseAccountType : public QWidget {
    Q_OBJECT
public:
    explicit ChooseAccountType(QWidget *parent = nullptr);
};
