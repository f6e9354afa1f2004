#pragma once

#include "model/Notifier.h"

#include <QString>

// The text typed into the search bar.
class SearchQuery : public Notifier {
    Q_OBJECT
public:
    using Notifier::Notifier;

    const QString &text() const { return _text; }
    // Replaces the text and notifies.
    void setText(QString text);

private:
    QString _text;
};
