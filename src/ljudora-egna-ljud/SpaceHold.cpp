/*
 * Filters plain Space from the watched widgets. The first press on a starter emits pressed(); a
 * release only starts the timer, a repeated press stops it, and its timeout emits released().
 * During a hold these events are consumed, so no focused button is clicked.
 */
#include "SpaceHold.h"

#include <QKeyEvent>

namespace ljudora {

SpaceHold::SpaceHold(QObject* parent) : QObject(parent)
{
    settle_.setSingleShot(true);
    settle_.setInterval(releaseSettleMs);
    connect(&settle_, &QTimer::timeout, this, [this] {
        held_ = false;
        emit released();
    });
}

void SpaceHold::startOn(QObject* widget)
{
    starters_.insert(widget);
    watch(widget);
}

void SpaceHold::watch(QObject* widget)
{
    widget->installEventFilter(this);
    // The set holds bare pointers; a new object at the same address must not count as a starter.
    connect(widget, &QObject::destroyed, this, [this, widget] { starters_.remove(widget); });
}

bool SpaceHold::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Space || key->modifiers() != Qt::NoModifier)
        return false;
    if (event->type() == QEvent::KeyPress) {
        if (held_) { // a repeat, flagged or not
            settle_.stop();
            return true;
        }
        // An auto-repeat here comes from a key already down, so it begins no hold.
        if (!starters_.contains(watched) || key->isAutoRepeat())
            return false;
        held_ = true;
        emit pressed();
        return true;
    }
    if (!held_)
        return false;
    if (!key->isAutoRepeat())
        settle_.start();
    return true;
}

} // namespace ljudora
