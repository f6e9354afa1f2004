#include "icons/ScreenDetails.h"

#include <QLabel>
#include <QVBoxLayout>

ScreenDetails::ScreenDetails(const QString &title, const QString &subtitle, QWidget *parent)
    : QWidget(parent), _title(new QLabel(title, this)) {
    _title->setObjectName(QStringLiteral("title"));
    _title->setWordWrap(true);
    _title->setTextFormat(Qt::PlainText);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    // Only to the top: aligned to the side as well, the wrapping labels would
    // keep their narrow size hints and cut their second line off.
    column->setAlignment(Qt::AlignTop);
    column->addWidget(_title);
    if (!subtitle.isEmpty()) {
        _subtitle = new QLabel(subtitle, this);
        _subtitle->setObjectName(QStringLiteral("subtitle"));
        _subtitle->setWordWrap(true);
        _subtitle->setTextFormat(Qt::PlainText);
        _subtitle->setForegroundRole(QPalette::PlaceholderText);
        column->addWidget(_subtitle);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
}
