#pragma once

#include <QWidget>

class AppLocalizations;

// The maker's three e-mail addresses: general enquiries, support and
// security, each a ContactEmailBlock.
class Contact : public QWidget {
    Q_OBJECT
public:
    explicit Contact(const AppLocalizations &texts, QWidget *parent = nullptr);
};
