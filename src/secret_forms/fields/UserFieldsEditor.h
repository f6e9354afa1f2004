#pragma once

#include "ffi/api/types/Summary.h"
#include "secret_forms/fields/CustomField.h"
#include "secret_forms/fields/UserFieldCallbacks.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class FormKey;
class QFrame;
class QKeyEvent;
class QVBoxLayout;
class UserFieldItem;

// The list of custom fields: nothing without fields, the read-only cells in
// a read-only form, otherwise one row per field. In edit mode a press
// anywhere on a row (but on its buttons) and a drag moves the row; a line
// shows where it will land, and the drop reports reorder(old index, gap)
// where the gap counts the rows above it before the move. From the keyboard
// a row's drag handle is a Tab stop: Up and Down move the row by one, and
// the focus goes with it.
class UserFieldsEditor : public QWidget {
    Q_OBJECT
public:
    struct Options {
        Summary folder;
        std::optional<QUuid> secretId;
        FormKey *formKey = nullptr;
        CustomFieldList fields;
        UserFieldCallbacks callbacks;
        bool readOnly = false;
        std::function<std::optional<QString>(const QString &fieldName)> errorText;
        bool editMode = false;
    };

    explicit UserFieldsEditor(Options options, QWidget *parent = nullptr);

    QList<UserFieldItem *> items() const { return _items; }
    bool isDragging() const { return _dragging; }
    // The gap the dragged row would land in now; -1 while not dragging.
    int dropGap() const { return _dragging ? _gap : -1; }
    QFrame *dropIndicator() const { return _indicator; }
    // The control key of the drag handle of the row at the index.
    static QString handleKey(int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    UserFieldItem *buildItem(int index);
    int gapAt(int y) const;
    void showIndicator(int gap);
    void endDrag(bool drop);
    // Up or Down on a row's drag handle; true when the key was taken.
    bool moveByKey(QObject *watched, const QKeyEvent &key);

    Options _options;
    QVBoxLayout *_column;
    QList<UserFieldItem *> _items;
    QFrame *_indicator = nullptr;
    QPointer<UserFieldItem> _pressed;
    QPoint _pressAt;
    bool _dragging = false;
    int _gap = -1;
};
