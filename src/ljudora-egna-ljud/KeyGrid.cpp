/*
 * Lays the recordable keys out as buttons and turns clicks and arrow keys into keyChosen. A key's
 * index in recordableKeys is also its index in buttons_, its id in the group and, divided by the
 * column count, its place in the grid, so the order must be the same everywhere. The window
 * answers through showChosen and showHeardFrom, which change the buttons without sending keyChosen
 * again.
 */
#include "KeyGrid.h"

#include "KeyButton.h"
#include "RecordableKeys.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QKeyEvent>

namespace ljudora {

KeyGrid::KeyGrid(QWidget* parent) : QWidget(parent), group_(new QButtonGroup(this))
{
    setAccessibleName(tr("Letters and digits"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    group_->setExclusive(true);
    const auto& keys = recordableKeys();
    for (int i = 0; i < keys.size(); ++i) {
        auto* button = new KeyButton(keys[i].key, keys[i].caption, this);
        button->installEventFilter(this);
        group_->addButton(button, i);
        buttons_.append(button);
        const bool last = i == keys.size() - 1; // the blank's pause: a wide key of its own row
        // Ten to a row: index 23 goes to row 2, column 3.
        layout->addWidget(button, i / columns, i % columns, 1, last ? 4 : 1);
        // clicked, unlike toggled, is not sent by setChecked, so showChosen can't start a loop.
        // The key is captured by copy, as the lambda outlives this pass.
        connect(button, &QAbstractButton::clicked, this,
                [this, key = keys[i].key] { emit keyChosen(key); });
    }
    if (!buttons_.isEmpty())
        buttons_.front()->setChecked(true);
}

KeyButton* KeyGrid::buttonFor(const QString& key) const
{
    const int i = indexOfKey(key);
    // A key that is not in the grid gives null, which showChosen and showHeardFrom pass over in
    // silence.
    return i < 0 ? nullptr : buttons_[i];
}

void KeyGrid::showChosen(const QString& key)
{
    if (KeyButton* button = buttonFor(key))
        button->setChecked(true);
}

void KeyGrid::showHeardFrom(const QString& key, OwnRecordings::HeardFrom from, bool capitalOwn)
{
    if (KeyButton* button = buttonFor(key))
        button->showHeardFrom(from, capitalOwn);
}

// Counts along the list rather than within a row, so Left from index 10 goes to 9, the end of the
// row above. Needs at least one button, or the clamp's upper bound would be below its lower one.
int KeyGrid::neighbour(int index, int key) const
{
    const int count = static_cast<int>(buttons_.size());
    int next = index;
    switch (key) {
    case Qt::Key_Left:
        next = index - 1;
        break;
    case Qt::Key_Right:
        next = index + 1;
        break;
    case Qt::Key_Up:
        next = index - columns;
        break;
    case Qt::Key_Down:
        next = index + columns;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = count - 1;
        break;
    default:
        return index;
    }
    // Down past the end goes to the last key, unless the index is already in that key's row. With
    // 41 keys, 35 leads to 45 and so to 40, while 40 leads to 50 and stays.
    if (key == Qt::Key_Down && next >= count) // from the digits down onto the wide last key
        next = index / columns == (count - 1) / columns ? index : count - 1;
    return std::clamp(next, 0, count - 1);
}

bool KeyGrid::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<KeyButton*>(watched);
    if (!button || (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease))
        return QWidget::eventFilter(watched, event);
    auto* keyEvent = static_cast<QKeyEvent*>(event);
    // Left to the window's shortcuts; Shift is not among them and still moves.
    if (keyEvent->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const bool press = event->type() == QEvent::KeyPress;
    switch (keyEvent->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (press) {
            // The filter is installed on the grid's own buttons only, so indexOf finds this one.
            const int next = neighbour(static_cast<int>(buttons_.indexOf(button)), keyEvent->key());
            buttons_[next]->setFocus(Qt::TabFocusReason);
            emit keyChosen(buttons_[next]->key());
        }
        // The release is swallowed along with its press. The button would otherwise handle arrow
        // keys itself and move the focus a second time.
        return true;
    default:
        return false;
    }
}

} // namespace ljudora
