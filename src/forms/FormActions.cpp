/*
 * Lays out a form's submit button and optional cancel control behind a stretch that takes up the
 * spare width.
 */
#include "forms/FormActions.h"

#include <QAbstractButton>
#include <QHBoxLayout>

FormActions::FormActions(QAbstractButton *submitButton, QWidget *cancelButton, QWidget *parent)
    : QWidget(parent), _submit(submitButton), _cancel(cancelButton) {
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 16, 0, 0);
    row->setSpacing(16);
    row->addStretch(1);
    if (_cancel)
        row->addWidget(_cancel);
    row->addWidget(_submit);
}
