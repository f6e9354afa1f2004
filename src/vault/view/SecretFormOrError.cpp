/*
 * Tries to construct the form and, if that throws, returns a wrapped label with the exception's
 * message instead, so the caller gets a widget to place either way.
 */
#include "vault/view/SecretFormOrError.h"

#include "model/errors/ExceptionMessage.h"

#include <QLabel>

QWidget *buildSecretFormOrError(SecretForm::Options options, QWidget *parent) {
    QString failure;
    try {
        return new SecretForm(std::move(options), parent);
    } catch (...) {
        failure = getExceptionMessage(std::current_exception());
    }
    qWarning("secret page: the secret's form could not be built");
    auto *line = new QLabel(failure, parent);
    line->setObjectName(QStringLiteral("secret:form-unavailable"));
    // Keeps markup in the message from being rendered.
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setContentsMargins(16, 16, 16, 16);
    return line;
}
