#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class NameForm;

// The name of a new postal address of a contact: the name form, empty at
// the start. Ends with the entered name, or nothing when cancelled.
class AddressNameDialog : public QWidget {
    Q_OBJECT
public:
    explicit AddressNameDialog(QWidget *parent = nullptr);

    NameForm *form() const { return _form; }

signals:
    // Exactly once.
    void finished(std::optional<QString> name);

public slots:
    void cancel();

private:
    void finish(std::optional<QString> name);

    NameForm *_form;
    bool _finished = false;
};

// Opens the address-name dialog ("address-name") on the main navigator's
// dialog layer, inside the user guard; answers the name, or nothing.
QCoro::Task<std::optional<QString>> openAddressNameDialog(QWidget *parent);
