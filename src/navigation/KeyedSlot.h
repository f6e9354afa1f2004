#pragma once

#include <QString>
#include <QWidget>

#include <functional>

// Holds one child that is built anew only when its key changes; with the
// same key the child and its state stay.
class KeyedSlot : public QWidget {
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(QWidget *parent)>;

    explicit KeyedSlot(QWidget *parent = nullptr);

    // The child for the key: the one there when the key is unchanged, else a
    // newly built one (the old one is retired).
    QWidget *setChild(const QString &key, const Builder &build);
    void clear();

    QWidget *child() const { return _child; }
    const QString &key() const { return _key; }

private:
    QWidget *_child = nullptr;
    QString _key;
};
