/*
 * Turns an error into text and shows it in an alert. The exception constructor delegates to the
 * text one, so both build the same view.
 */
#include "controls/ErrorMessage.h"

#include "model/errors/ExceptionMessage.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

// Runs as an argument to the base constructor, before this widget can serve as a parent, so the
// box is created without one.
QWidget *column(const QString &message, const std::optional<QString> &heading) {
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignVCenter);
    const auto line = [box, layout](const QString &text, const QString &key) {
        auto *label = new QLabel(text, box);
        label->setObjectName(key);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
    };
    // A heading that is present but empty still gets its own label.
    if (heading)
        line(*heading, QStringLiteral("error-message:heading"));
    line(message, QStringLiteral("error-message:text"));
    return box;
}

} // namespace

QString ErrorMessage::messageOf(std::exception_ptr error) {
    // A null pointer holds no exception to read, so it gives an empty text.
    return error ? getExceptionMessage(error) : QString();
}

ErrorMessage::ErrorMessage(std::exception_ptr error, std::optional<QString> heading,
                           QWidget *parent)
    : ErrorMessage(messageOf(error), std::move(heading), parent) {}

ErrorMessage::ErrorMessage(const QString &error, std::optional<QString> heading, QWidget *parent)
    : Alert(column(error, heading), AlertKind::error, parent) {
    setObjectName(QStringLiteral("error-message"));
}
