#pragma once

// An animated list as model code drives it. The rows are read from the
// model; the list only animates a row in at an index or out from one (a
// removed row's widget still shows what it showed).
class AnimatedListState {
public:
    virtual ~AnimatedListState() = default;

    virtual void addItem(int index) = 0;
    virtual void removeItem(int index) = 0;
};
