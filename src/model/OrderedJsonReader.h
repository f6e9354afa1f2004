#pragma once

#include "model/OrderedJson.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

// The recursive-descent reader behind OrderedJson::parse. One reader reads
// one text; nesting is bounded so that hostile input cannot exhaust the stack.
class OrderedJsonReader {
public:
    explicit OrderedJsonReader(QByteArrayView text) : _text(text) {}

    std::optional<OrderedJson> read();
    // What went wrong, with the byte offset; empty after a good read.
    const QString &error() const { return _error; }

private:
    bool value(OrderedJson &out, int depth);
    bool object(OrderedJson &out, int depth);
    bool array(OrderedJson &out, int depth);
    bool string(QString &out);
    bool number(OrderedJson &out);
    bool literal(const char *word, OrderedJson value, OrderedJson &out);
    bool hex4(char32_t &out);
    // An empty object or array: the closing bracket right away.
    bool closesAtOnce(char close);
    // After a member or element: ',' (more follow) or the closing bracket.
    bool separator(char close, bool &more);
    void skipSpace();
    bool fail(const char *what);

    QByteArrayView _text;
    qsizetype _at = 0;
    QString _error;
};
