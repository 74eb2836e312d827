#include "Label.h"

#include <QPainter>
#include <QTextLayout>
#include <climits>

namespace ljudora {

Label::Label(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
}

void Label::setCaption(const QString& caption)
{
    if (caption == caption_)
        return;
    caption_ = caption;
    scheduleRepaint();
}

// A pass changes captions thousands of times before the window paints once; ask for the
// paint once, when the event loop gets back. Qt need not paint a hidden or covered label, so
// the flag goes down when the request is passed on, not when a paint comes.
void Label::scheduleRepaint()
{
    if (repaintScheduled_)
        return;
    repaintScheduled_ = true;
    QMetaObject::invokeMethod(this, &Label::requestRepaint, Qt::QueuedConnection);
}

void Label::requestRepaint()
{
    repaintScheduled_ = false;
    update();
}

void Label::appendCaption(const QString& tail)
{
    if (tail.isEmpty())
        return;
    caption_.append(tail);
    scheduleRepaint();
}

void Label::setColours(const QColor& background, const QColor& text)
{
    QPalette p = palette();
    p.setColor(QPalette::Window, background);
    p.setColor(QPalette::WindowText, text);
    setPalette(p);
}

void Label::setInsets(const QMargins& insets)
{
    insets_ = insets;
    update();
}

void Label::setHighlight(Range range)
{
    if (range.length <= 0)
        range = {};
    if (range == highlight_)
        return;
    highlight_ = range;
    update();
}

void Label::paintEvent(QPaintEvent*)
{
    if (caption_.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    const QRect room = rect().marginsRemoved(insets_);

    QList<QTextLayout::FormatRange> marked;
    if (highlight_.length > 0) {
        QTextLayout::FormatRange inverted;
        inverted.start = static_cast<int>(std::min<qsizetype>(highlight_.start, INT_MAX));
        inverted.length = static_cast<int>(std::min<qsizetype>(highlight_.length, INT_MAX));
        inverted.format.setBackground(palette().color(QPalette::WindowText));
        inverted.format.setForeground(palette().color(QPalette::Window));
        marked.append(inverted);
    }

    // Only the start of a long caption can be in view: lay out a prefix, and a longer one
    // only while the prefix does not fill the label.
    for (qsizetype prefix = 1024;; prefix *= 4) {
        const bool whole = prefix >= caption_.size();
        QTextLayout layout(whole ? caption_ : caption_.left(prefix), font());
        layout.setTextOption(option);
        qreal y = 0;
        bool filled = false;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(room.width());
            // A line that does not fit whole is put out of view rather than cut, so no accent
            // or descender is ever half shown; the first line is shown whatever.
            if (y + line.height() > room.height() && y > 0) {
                line.setPosition(QPointF(0, 2 * height() + line.height()));
                filled = true;
                break;
            }
            line.setPosition(QPointF(0, y));
            y += line.height();
            if (y >= room.height()) {
                filled = true;
                break;
            }
        }
        layout.endLayout();
        if (filled || whole) {
            layout.draw(&painter, room.topLeft(), marked);
            return;
        }
    }
}

} // namespace ljudora
