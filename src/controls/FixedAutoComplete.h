#pragma once

#include <QLineEdit>
#include <QListView>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>

class QLineEdit;
class QListView;
class QStringListModel;

// Suggestions under a text field, as wide as the field, with our own keys:
// Up and Down move a highlight through the matches (wrapping at both ends),
// Enter submits the highlighted option or else the typed text, and the field
// empties after every submission or pick; Escape closes an open list and
// nothing else. Matching ignores case on both sides. Enter while no list
// shows goes on to the field as well (its returnPressed: a form's Enter),
// after the typed text was submitted.
class FixedAutoComplete : public QObject {
    Q_OBJECT
public:
    FixedAutoComplete(QLineEdit *field, QStringList options,
                      std::function<void(const QString &)> onSubmitted,
                      std::function<void(const QString &)> onSelected, QObject *parent = nullptr);
    ~FixedAutoComplete() override;

    // The options that contain `text` ignoring case, in list order; none for empty text.
    static QStringList matching(const QStringList &options, const QString &text);
    // The same over options folded to lower case once, in place of per keystroke.
    static QStringList matching(const QStringList &options, const QStringList &folded,
                                const QString &text);
    static QStringList folded(const QStringList &options);

    const QStringList &matches() const { return _matches; }
    int highlight() const { return _highlight; }
    QListView *popup() const { return _popup; }
    void setOptions(QStringList options);
    // As a tap on the option at `row` of the list.
    void select(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textChanged(const QString &text);
    void submit();
    void clearField();
    void showPopup();

    QPointer<QLineEdit> _field;
    QStringList _options;
    std::function<void(const QString &)> _onSubmitted;
    std::function<void(const QString &)> _onSelected;
    QStringList _folded;
    QStringList _matches;
    int _highlight = -1;
    QStringListModel *_model;
    QPointer<QListView> _popup;
};
