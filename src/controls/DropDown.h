#pragma once

#include <QComboBox>
#include <QCoro/QCoroTask>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// A drop-down of labelled values. A pick is put to onChanged first: an answer
// of exactly false keeps the previous value, any other answer (true or none)
// takes the pick. Picks are not blocked while an answer is out, and only the
// newest pick's answer counts, so a slow answer to an earlier pick can never
// put back a value the person has already changed.
class DropDown : public QComboBox {
    Q_OBJECT
public:
    struct Item {
        QString text;
        QVariant value;
        // Control key of the entry.
        QString key;
    };
    using ChangeHandler = std::function<QCoro::Task<std::optional<bool>>(const QVariant &value)>;

    struct Options {
        QList<Item> items;
        ChangeHandler onChanged;
        // The initial choice, read once; none shows no value.
        QVariant value;
        bool monospace = false;
        bool enabled = true;
        bool isExpanded = false;
        bool isDense = false;
        // Corner radius of the opened list; the theme's when absent.
        std::optional<int> borderRadius;
    };

    explicit DropDown(Options options, QWidget *parent = nullptr);

    // The value shown, none before the first choice.
    QVariant value() const { return _value; }
    // Picks the entry at `index` as the person would.
    void pick(int index);
    // Puts new entries and a new value in place, without a pick: the
    // control stays (and keeps the focus, or its open list).
    void setItems(QList<Item> items, QVariant value);

private:
    QCoro::Task<void> decide(int index, uint64_t pickNumber);
    void addEntries();
    void showValue();

    QList<Item> _items;
    std::shared_ptr<ChangeHandler> _onChanged;
    QVariant _value;
    uint64_t _picks = 0;
};
