#pragma once

#include <QString>

namespace tvmcore {

class CoreAccount;

// The offers that wait for their person to confirm the code both devices
// show. An offer waits while its `Waiting` lives; the confirmation call marks
// it confirmed when the code it names is the one that offer shows.
class PairingConfirmations {
public:
    class Waiting {
    public:
        Waiting(const CoreAccount &account, QString code);
        ~Waiting();
        Waiting(const Waiting &) = delete;
        Waiting &operator=(const Waiting &) = delete;

        bool confirmed() const;

    private:
        const CoreAccount &_account;
        QString _code;
    };

    // True when an offer of `account` waits for exactly `code`.
    static bool confirm(const CoreAccount &account, const QString &code);
};

} // namespace tvmcore
