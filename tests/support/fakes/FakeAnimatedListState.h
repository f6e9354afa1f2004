/*
 * Logs added and removed indexes in separate lists, so the order between the two kinds is not
 * kept.
 */
#pragma once

#include "model/ports/AnimatedListState.h"

#include <QList>

class FakeAnimatedListState : public AnimatedListState {
public:
    QList<int> added;
    QList<int> removed;

    void addItem(int index) override { added.append(index); }
    void removeItem(int index) override { removed.append(index); }
};
