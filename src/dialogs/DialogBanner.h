#pragma once

#include "controls/Alert.h"
#include "controls/AppBanner.h"
#include "model/ports/BannerPresenter.h"

#include <QLabel>
#include <QPointer>

#include <memory>

// The error line inside a dialog, under its title: what the dialog's own
// checks say (a wrong password, a call that failed) shows here, where the
// person is looking, and not as a banner on the page behind the dialog.
// Hidden while it says nothing.
class DialogBanner : public Alert {
public:
    explicit DialogBanner(QWidget *parent = nullptr) : Alert(line(), AlertKind::error, parent) {
        setObjectName(QStringLiteral("dialog-banner"));
        _label = static_cast<QLabel *>(child());
        clear();
    }

    QLabel *label() const { return _label; }
    void say(const QString &message) {
        _label->setText(message);
        _label->show();
        show();
        // The line's height follows its wrapped text, known once its own
        // layout has run: then every box up to the dialog's frame reads its
        // size again, and the dialog grows for the line.
        QMetaObject::invokeMethod(
            this,
            [this] {
                for (QWidget *at = this; at && !at->isWindow(); at = at->parentWidget())
                    at->updateGeometry();
            },
            Qt::QueuedConnection);
    }
    void clear() {
        _label->clear();
        _label->hide();
        hide();
    }

    // The model's way to this line. A message that arrives while the dialog
    // is not shown (work that outlived it) goes to the page's banner, so
    // that nothing said is lost.
    std::shared_ptr<BannerPresenter> presenter() { return std::make_shared<Presenter>(this); }

private:
    class Presenter : public BannerPresenter {
    public:
        explicit Presenter(DialogBanner *banner) : _banner(banner) {}
        void showErrorMessage(const QString &message) override {
            QWidget *dialog = _banner ? _banner->parentWidget() : nullptr;
            if (dialog && dialog->isVisible())
                _banner->say(message);
            else
                AppBanner::showErrorMessage(message, nullptr);
        }
        void remove() override {
            if (_banner)
                _banner->clear();
        }

    private:
        QPointer<DialogBanner> _banner;
    };

    static QLabel *line() {
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("dialog-banner:text"));
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        return label;
    }

    QLabel *_label;
};
