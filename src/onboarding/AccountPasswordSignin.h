#pragma once

#include "ffi/api/types/AccountInfo.h"

#include <QCoro/QCoroTask>
#include <QWidget>

class PassphraseForm;

// The password road: the account password and the arrow button that signs
// in with it. Enter in the field submits as well; a second submission while
// the sign-in runs does nothing. A sign-in that leaves the page standing
// (refused or locked) gives the field the focus with its text selected, so
// that the next try is typed over the last.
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

    PassphraseForm *form() const { return _form; }
    // Runs the form's checks and, when they pass, the sign-in.
    void submit();
    // After a sign-in that did not leave the page: the field again, its
    // text selected.
    void offerAnotherTry();

private:
    AccountInfo _account;
    bool _configurePreferences;
    PassphraseForm *_form = nullptr;
};
