#pragma once

class MessageManager;

// The signed-in account as an update check sees it: the user model provides
// it (typically through a small adapter that watches the user's lifetime).
// The check holds it while it runs and asks isSignedIn() whenever an answer
// arrives, so that nothing is written to an account that signed out.
class SoftwareUpdateAccount {
public:
    virtual ~SoftwareUpdateAccount() = default;

    // False once the account signed out (or its model went away).
    virtual bool isSignedIn() const = 0;
    // The account's system messages; only asked while signed in.
    virtual MessageManager &messages() = 0;
};
