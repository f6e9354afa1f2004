#include "controls/Messenger.h"

#include "controls/AppBarFrame.h"
#include "navigation/OverlayLayer.h"
#include "navigation/RootNavigator.h"

#include <QEvent>

namespace {
constexpr int toastMargin = 16;
constexpr int toastMaxWidth = 560;
} // namespace

Messenger::Messenger(OverlayLayer *layer) : QObject(layer), _layer(layer) {
    setObjectName(QStringLiteral("messenger"));
    _toastTimer.setSingleShot(true);
    _toastTimer.setInterval(toastTime);
    connect(&_toastTimer, &QTimer::timeout, this, &Messenger::removeToast);
    layer->installEventFilter(this);
}

Messenger *Messenger::forLayer(OverlayLayer *layer) {
    if (!layer)
        return nullptr;
    if (auto *existing = layer->findChild<Messenger *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new Messenger(layer);
}

Messenger *Messenger::of(const QWidget *context) {
    for (const QWidget *w = context; w; w = w->parentWidget()) {
        const auto layers = w->findChildren<OverlayLayer *>(QString(), Qt::FindDirectChildrenOnly);
        for (OverlayLayer *layer : layers) {
            if (auto *messenger =
                    layer->findChild<Messenger *>(QString(), Qt::FindDirectChildrenOnly))
                return messenger;
        }
        if (auto *navigator = qobject_cast<const RootNavigator *>(w))
            return forLayer(navigator->messengerLayer());
    }
    RootNavigator *main = RootNavigator::main();
    return main ? forLayer(main->messengerLayer()) : nullptr;
}

void Messenger::showBanner(QWidget *banner) {
    removeBanner();
    _banner = banner;
    banner->setParent(_layer);
    place();
    _layer->push(banner);
    // Again once a page shown together with the banner has been laid out.
    QTimer::singleShot(0, this, &Messenger::place);
}

void Messenger::removeBanner() {
    if (_banner)
        _layer->remove(_banner);
    _banner = nullptr;
}

void Messenger::showToast(QWidget *toast) {
    removeToast();
    _toast = toast;
    toast->setParent(_layer);
    place();
    _layer->push(toast);
    _toastTimer.start();
}

void Messenger::removeToast() {
    _toastTimer.stop();
    if (_toast)
        _layer->remove(_toast);
    _toast = nullptr;
}

void Messenger::setLeadingInset(int inset) {
    _leadingInset = inset;
    place();
}

void Messenger::place() {
    const QRect area = _layer->rect();
    if (_banner) {
        const int width = qMax(0, area.width() - _leadingInset);
        const int height =
            qMax(bannerHeight, _banner->hasHeightForWidth() ? _banner->heightForWidth(width)
                                                            : _banner->sizeHint().height());
        const int x = _layer->layoutDirection() == Qt::RightToLeft ? 0 : _leadingInset;
        _banner->setGeometry(x, bannerTop(), width, height);
    }
    if (_toast) {
        const int width = qMin(area.width() - 2 * toastMargin, toastMaxWidth);
        const int height = _toast->hasHeightForWidth() ? _toast->heightForWidth(width)
                                                       : _toast->sizeHint().height();
        _toast->setGeometry((area.width() - width) / 2, area.height() - height - toastMargin,
                            qMax(0, width), height);
    }
}

int Messenger::bannerTop() const {
    // The pages are the layer's siblings that are no layers themselves.
    QWidget *holder = _layer->parentWidget();
    if (!holder)
        return 0;
    int top = 0;
    for (QObject *child : holder->children()) {
        auto *page = qobject_cast<QWidget *>(child);
        if (!page || qobject_cast<OverlayLayer *>(page) || !page->isVisible())
            continue;
        const auto bars = page->findChildren<AppBarFrame *>();
        for (const AppBarFrame *bar : bars) {
            if (!bar->isVisible())
                continue;
            const QRect area(bar->mapTo(_layer->window(), QPoint()) -
                                 _layer->mapTo(_layer->window(), QPoint()),
                             bar->size());
            // A bar the banner would overlap at the top pushes it down.
            if (area.top() < bannerHeight && area.bottom() >= 0)
                top = qMax(top, area.bottom() + 1);
        }
    }
    return top;
}

bool Messenger::eventFilter(QObject *watched, QEvent *event) {
    if (watched == _layer &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        place();
    return QObject::eventFilter(watched, event);
}
