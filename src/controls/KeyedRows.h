#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QBoxLayout;

// The rows of a list that follows a model, with a rule between neighbours.
// A row is known by its key and kept while its key and its look stay, so a
// control in it keeps the focus and its place in Tab order; only new or
// changed rows are built, and they read in Tab order where they stand. A
// row that goes while it holds the focus hands it to the row now in its
// place, so the focus never falls to nothing.
class KeyedRows {
public:
    struct Row {
        QString key;
        // What the row shows; a row whose look changed is updated by
        // `update` when given, else built again.
        QString look;
        std::function<QWidget *()> build;
        std::function<void(QWidget *)> update = {};
    };

    // `box` holds the rows and `layout` is its layout; rows are kept as
    // long as this lives.
    KeyedRows(QWidget *box, QBoxLayout *layout);

    void setRows(const QList<Row> &rows);
    QWidget *row(const QString &key) const;
    qsizetype count() const { return _rows.size(); }

private:
    struct Kept {
        QString key;
        QString look;
        QPointer<QWidget> widget;
    };

    QWidget *_box;
    QBoxLayout *_layout;
    QList<Kept> _rows;
};
