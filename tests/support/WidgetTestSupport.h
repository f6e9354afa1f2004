#pragma once

// Helpers for the Qt tests that drive widgets.

#include <QLineEdit>
#include <QString>
#include <QTest>
#include <QWidget>

namespace tvmtest {

// The child with the key that is shown within the root (pages kept in a
// stack are hidden), or null.
template <typename T = QWidget> T *shown(QWidget *root, const QString &key) {
    for (T *found : root->findChildren<T *>(key)) {
        if (found->isVisibleTo(root))
            return found;
    }
    return nullptr;
}

// Replaces a field's text as a person would: select all, erase, type.
inline void retype(QLineEdit *field, const QString &text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    if (!text.isEmpty())
        QTest::keyClicks(field, text);
}

} // namespace tvmtest
