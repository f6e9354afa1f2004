#include "dialogs/ChooserFrame.h"

#include "colors/Theme.h"
#include "dialogs/AppDialog.h"
#include "l10n/AppLocalizations.h"
#include "navigation/AppContext.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

ChooserFrame::ChooserFrame(const QString &title, QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground);
    const AppLocalizations &intl = AppContext::intlOf(parent);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(inset, inset, inset, inset);
    _column->setSpacing(inset);
    auto *heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("dialog:title"));
    heading->setTextFormat(Qt::PlainText);
    QFont font = heading->font();
    font.setPointSizeF(font.pointSizeF() * 1.3);
    heading->setFont(font);
    _column->addWidget(heading);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(actionSpacing);
    actions->addStretch(1);
    auto *cancelButton = new QPushButton(intl.cancel(), this);
    cancelButton->setObjectName(QStringLiteral("dialog-cancel"));
    cancelButton->setProperty("variant", QStringLiteral("text"));
    auto *submitButton = new QPushButton(intl.ok(), this);
    submitButton->setObjectName(QStringLiteral("dialog-submit"));
    submitButton->setProperty("variant", QStringLiteral("text"));
    connect(cancelButton, &QPushButton::clicked, this, &ChooserFrame::cancel);
    connect(submitButton, &QPushButton::clicked, this, &ChooserFrame::submit);
    actions->addWidget(cancelButton);
    actions->addWidget(submitButton);
    _column->addLayout(actions);
}

void ChooserFrame::setBody(QWidget *body) {
    _column->insertWidget(1, body);
    if (_fills)
        _column->insertStretch(2, 1);
}

QSize ChooserFrame::sizeHint() const {
    // Larger than any window: the layer bounds it to the whole area.
    if (_fills)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return {dialogWidth, QWidget::sizeHint().height()};
}

void ChooserFrame::submit() {
    if (_done)
        return;
    _done = true;
    emit finished(choice());
}

void ChooserFrame::cancel() {
    if (_done)
        return;
    _done = true;
    emit finished(QVariant());
}

void ChooserFrame::keyPressEvent(QKeyEvent *event) {
    if (_keys) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            enterPressed();
            return;
        case Qt::Key_Escape:
            cancel();
            return;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void ChooserFrame::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    // Filling the window it is the page; otherwise a dialog's surface.
    if (_fills)
        painter.fillRect(rect(), palette().color(QPalette::Window));
    else
        AppDialog::paintSurface(painter, QRectF(rect()), Theme::dialogBorderRadius,
                                palette().color(QPalette::Window));
}
