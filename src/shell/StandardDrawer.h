#pragma once

#include <QWidget>

#include <memory>

class AppModel;
class DrawerContent;
class PageStorageBucket;
class User;

// The drawer's surface: the first surface colour, square corners, a 2-pixel
// border in the border colour on its trailing edge, and the content inside.
class StandardDrawer : public QWidget {
    Q_OBJECT
public:
    static constexpr int borderWidth = 2;

    StandardDrawer(AppModel &model, User &user, bool topInset,
                   std::shared_ptr<PageStorageBucket> bucket, QWidget *parent = nullptr);

    DrawerContent *content() const { return _content; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DrawerContent *_content;
};
