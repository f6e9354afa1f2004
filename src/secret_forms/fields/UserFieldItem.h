#pragma once

#include <QWidget>

class FormCell;

// One row of the editable custom-field list: the field's cell, and in edit
// mode the same cell under a grab cursor, ready to be dragged from anywhere
// on the row.
class UserFieldItem : public QWidget {
    Q_OBJECT
public:
    UserFieldItem(FormCell *cell, int index, bool editMode, QWidget *parent = nullptr);

    FormCell *cell() const { return _cell; }
    int index() const { return _index; }
    bool isDraggable() const { return _editMode; }

private:
    FormCell *_cell;
    int _index;
    bool _editMode;
};
