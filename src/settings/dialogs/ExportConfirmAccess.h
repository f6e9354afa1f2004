#pragma once

#include <QWidget>

class ConfirmIdentity;

// The access step of the plain exports: a warning that the exported files
// hold the secrets unencrypted, above the identity check.
class ExportConfirmAccess : public QWidget {
    Q_OBJECT
public:
    // Takes ownership of `identity`.
    ExportConfirmAccess(ConfirmIdentity *identity, QWidget *parent = nullptr);

    ConfirmIdentity *identity() const { return _identity; }

private:
    ConfirmIdentity *_identity;
};
