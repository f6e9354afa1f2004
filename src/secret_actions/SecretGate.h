#pragma once

#include "ffi/api/types/Document.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

class QWidget;
class User;
class ViewSecretRoute;

// The verification gate in front of every opening, copy, edit and download
// of a listed secret.

// True when the account verifies before showing any secret, or when the
// secret's own flag (bit 0) asks for it.
bool requiresVerification(User &user, const Document &document);

// Closes any context menu and, when the document requires it, asks for the
// identity. True when the action may go on. It leaves no pass: the caller
// that opens the secret's page next grants it (grantPassForPage). context:
// the widget asking (the main navigator when null or gone); the answer is
// false when the user went meanwhile.
QCoro::Task<bool> passVerificationGate(QPointer<QWidget> context, QPointer<User> user,
                                       Document document);

// Leaves the secret's one-shot pass for its page, which is opened next and
// takes it instead of asking again; nothing when the secret needs no
// verification. Only right before navigating to that page.
void grantPassForPage(User &user, const Document &document);

// Opens a listed secret behind the gate: under the list route, with the
// document's folder and extra fields. True when it navigated.
QCoro::Task<bool> viewSecret(QWidget *context, User &user, Document document,
                             std::shared_ptr<const ViewSecretRoute> listRoute);

// An action with the gate in front: the action itself when the document
// needs no verification, otherwise one that asks first and runs the action
// only after a passed verification.
using GatedAction = std::function<QCoro::Task<void>()>;
GatedAction wrapVerifyCheck(QWidget *context, User &user, const Document &document,
                            GatedAction action);

// The same for an action that answers a text (a value to copy): nothing
// when the verification did not pass.
using GatedText = std::function<QCoro::Task<std::optional<QString>>()>;
GatedText wrapVerifyCheck(QWidget *context, User &user, const Document &document, GatedText action);
