#include "controls/KeyedRows.h"

#include "controls/HorizontalRule.h"
#include "controls/TabOrder.h"
#include "navigation/RetiredWidget.h"

#include <QApplication>
#include <QBoxLayout>

#include <algorithm>

KeyedRows::KeyedRows(QWidget *box, QBoxLayout *layout) : _box(box), _layout(layout) {}

QWidget *KeyedRows::row(const QString &key) const {
    for (const Kept &kept : _rows)
        if (kept.key == key)
            return kept.widget;
    return nullptr;
}

void KeyedRows::setRows(const QList<Row> &rows) {
    QWidget *focus = QApplication::focusWidget();
    QList<Kept> next;
    QList<bool> built;
    for (const Row &wanted : rows) {
        const auto old = std::find_if(_rows.begin(), _rows.end(), [&](const Kept &kept) {
            return kept.key == wanted.key && kept.widget &&
                   (kept.look == wanted.look || wanted.update);
        });
        if (old != _rows.end()) {
            if (old->look != wanted.look)
                wanted.update(old->widget);
            next << Kept{wanted.key, wanted.look, old->widget};
            _rows.erase(old);
            built << false;
        } else {
            next << Kept{wanted.key, wanted.look, wanted.build()};
            built << true;
        }
    }
    // Where the focus stood among the rows that go: the row now in that
    // place takes it.
    qsizetype focusAt = -1;
    for (qsizetype i = 0; i < _rows.size() && focus; ++i)
        if (QWidget *gone = _rows.at(i).widget;
            gone && (gone == focus || gone->isAncestorOf(focus)))
            focusAt = std::min<qsizetype>(i, next.size() - 1);

    // The layout is laid again in the new order; the rules between rows
    // hold no focus and are made anew.
    while (QLayoutItem *item = _layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            const bool isRow = std::any_of(next.begin(), next.end(),
                                           [widget](const Kept &k) { return k.widget == widget; });
            if (!isRow)
                retireWidget(widget);
        }
        delete item;
    }
    // Out of the window at once: a row still there would stand among
    // the stops that Tab order is worked out from.
    for (const Kept &gone : std::as_const(_rows))
        retireWidget(gone.widget);
    // New rows join the end of the window's Tab chain. Each is put after
    // the row above it once that one stands right; those above the first
    // kept row go before the row below them, nearest it first, each shown
    // only then: a row not yet shown is passed over when a row finds its
    // place. With no row kept, the rows, built in order, move together.
    const qsizetype firstKept = built.indexOf(false);
    for (qsizetype i = 0; i < next.size(); ++i) {
        if (i > 0)
            _layout->addWidget(new HorizontalRule(0));
        _layout->addWidget(next.at(i).widget);
        if (built.at(i) && i > firstKept)
            next.at(i).widget->show();
    }
    _rows = std::move(next);
    if (firstKept < 0) {
        if (!_rows.isEmpty())
            TabOrder::placeInLayoutOrder(_box);
    } else {
        for (qsizetype i = firstKept - 1; i >= 0; --i) {
            _rows.at(i).widget->show();
            TabOrder::placeInLayoutOrder(_rows.at(i).widget);
        }
        for (qsizetype i = firstKept + 1; i < _rows.size(); ++i)
            if (built.at(i))
                TabOrder::placeInLayoutOrder(_rows.at(i).widget);
    }
    if (focusAt >= 0 && _rows.at(focusAt).widget)
        _rows.at(focusAt).widget->setFocus(Qt::OtherFocusReason);
}
