#pragma once

#include "ffi/api/types/AccountInfo.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class QLabel;
class QLineEdit;

// The password road: the account password and the arrow button that signs
// in with it. Enter in the field submits as well.
class AccountPasswordSignin : public QWidget {
    Q_OBJECT
public:
    static constexpr int maxWidth = 480;
    static constexpr QRgb fillColor = 0xFF001848;
    static constexpr QRgb hoverColor = 0xFF1056CF;
    static constexpr QRgb lightColor = 0xFFC5C6D0;
    static constexpr QRgb outlineColor = 0x665C6F9E;
    static constexpr char32_t forwardGlyph = 0xE5C8;
    static constexpr char32_t forwardGlyphRtl = 0xE5C4;

    AccountPasswordSignin(AccountInfo account, bool configurePreferences,
                          QWidget *parent = nullptr);

    QLineEdit *field() const { return _field; }
    // Checks the password and signs in; nothing while a sign-in runs.
    void submit();
    bool isSubmitting() const { return _submitting; }

private:
    // A single password field with its required check; stands in for the
    // shared password form until that one is available here.
    QWidget *buildStandInPassphraseField();
    QCoro::Task<void> signIn(QString password);

    AccountInfo _account;
    bool _configurePreferences;
    QLineEdit *_field = nullptr;
    QLabel *_error = nullptr;
    bool _submitting = false;
};
