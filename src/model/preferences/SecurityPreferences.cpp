#include "model/preferences/SecurityPreferences.h"

SecurityPreferences::SecurityPreferences(AccountPreferences &preferences)
    : _passwordCheck(preferences), _passwordVerification(preferences), _authenticator(preferences),
      _clipboardTimeout(preferences) {}
