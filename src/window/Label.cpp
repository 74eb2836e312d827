#include "Label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <climits>
#include <tuple>

namespace ljudora {

namespace {
// Characters laid out for a paint, at least: many times what the label can show.
constexpr qsizetype laidOutTail = 4096;

// The lines to show, first and last: the end of the text, as much of it as fits (one line
// whatever), unless the highlight lies above that; then from the highlight's line on.
std::pair<int, int> linesInView(const QTextLayout& layout, int height,
                                const QList<QTextLayout::FormatRange>& marked)
{
    int first = layout.lineCount() - 1;
    int last = first;
    qreal used = layout.lineAt(last).height();
    while (first > 0 && used + layout.lineAt(first - 1).height() <= height)
        used += layout.lineAt(--first).height();
    if (marked.isEmpty())
        return {first, last};
    const QTextLine markerLine = layout.lineForTextPosition(marked.first().start);
    if (!markerLine.isValid() || markerLine.lineNumber() >= first)
        return {first, last};
    const int marker = markerLine.lineNumber();
    first = last = marker;
    used = layout.lineAt(first).height();
    while (last + 1 < layout.lineCount() && used + layout.lineAt(last + 1).height() <= height)
        used += layout.lineAt(++last).height();
    return {first, last};
}
} // namespace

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

void Label::setWordStarts(QList<qsizetype> starts)
{
    if (starts == wordStarts_)
        return;
    wordStarts_ = std::move(starts);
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

// Characters that would reorder or break what follows them (direction overrides and
// isolates, line and paragraph separators, control characters) are drawn as a mark of their
// own, so the paper always reads in the order it was typed; the caption keeps them.
QString Label::drawnText(QStringView text)
{
    QString drawn = text.toString();
    for (QChar& c : drawn) {
        const char16_t u = c.unicode();
        const bool reorders = u == 0x061c || u == 0x200e || u == 0x200f ||
                              (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
        if (reorders || c.category() == QChar::Other_Control ||
            c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph)
            c = QChar(0xfffd);
    }
    return drawn;
}

Label::InView Label::layOutInView() const
{
    InView view;
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The text reads in the order it was typed, whatever its first letter.
    option.setTextDirection(Qt::LeftToRight);
    view.room = rect().marginsRemoved(insets_);

    // Only the end of a long caption can be in view, and the highlight: lay out from a blank
    // a screenful or so before the earlier of the two, so lines still break at words.
    qsizetype from = std::max<qsizetype>(0, caption_.size() - laidOutTail);
    if (highlight_.length > 0)
        from = std::min(from, highlight_.start);
    if (from > 0) {
        const qsizetype blank = caption_.lastIndexOf(u' ', from);
        from = blank >= 0 && from - blank < laidOutTail ? blank + 1 : from;
        if (caption_.at(from).isLowSurrogate())
            --from;
    }
    view.from = from;

    // The highlight's letters in the paper's colour; its background is painted apart, so that
    // it can stop short of a word gap.
    if (highlight_.length > 0) {
        QTextLayout::FormatRange inverted;
        inverted.start = static_cast<int>(highlight_.start - from);
        inverted.length = static_cast<int>(std::min<qsizetype>(highlight_.length, INT_MAX));
        inverted.format.setForeground(palette().color(QPalette::Window));
        view.marked.append(inverted);
    }

    view.layout = std::make_unique<QTextLayout>(drawnText(QStringView(caption_).mid(from)), font());
    QTextLayout& layout = *view.layout;
    layout.setTextOption(option);
    if (!wordStarts_.isEmpty()) {
        // The room goes after the character before the word, as letter spacing: the text
        // itself, and so every character's index, stays as it is.
        view.wordGap = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
        QTextCharFormat spaced;
        spaced.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        spaced.setFontLetterSpacing(view.wordGap);
        QList<QTextLayout::FormatRange> gaps;
        for (const qsizetype start : wordStarts_) {
            if (start <= from || start >= caption_.size())
                continue;
            qsizetype before = start - 1;
            if (caption_.at(before).isLowSurrogate() && before > from &&
                caption_.at(before - 1).isHighSurrogate())
                --before;
            gaps.append(
                {static_cast<int>(before - from), static_cast<int>(start - before), spaced});
        }
        layout.setFormats(gaps);
    }
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(view.room.width());
    layout.endLayout();
    if (layout.lineCount() == 0)
        return view;

    std::tie(view.first, view.last) = linesInView(layout, view.room.height(), view.marked);
    // Lines out of view are put far below rather than cut, so no accent or descender is ever
    // half shown.
    qreal y = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        QTextLine line = layout.lineAt(i);
        if (i < view.first || i > view.last) {
            line.setPosition(QPointF(0, 2 * height() + line.height()));
        } else {
            line.setPosition(QPointF(0, y));
            y += line.height();
        }
    }
    return view;
}

void Label::paintEvent(QPaintEvent*)
{
    if (caption_.isEmpty())
        return;
    const InView view = layOutInView();
    if (view.layout->lineCount() == 0)
        return;
    QPainter painter(this);
    if (highlight_.length > 0) {
        painter.setClipRegion(highlightArea(view));
        painter.fillRect(rect(), palette().color(QPalette::WindowText));
        painter.setClipping(false);
    }
    painter.setPen(palette().color(QPalette::WindowText));
    view.layout->draw(&painter, view.room.topLeft(), view.marked);
}

// The highlighted characters' boxes in view, line by line. A word gap is drawn as room after
// the character before it: a highlight that ends on that character stops before the room.
QRegion Label::highlightArea(const InView& view) const
{
    const QTextLayout& layout = *view.layout;
    const int start = static_cast<int>(std::max<qsizetype>(highlight_.start - view.from, 0));
    const int end = static_cast<int>(std::min<qsizetype>(
        highlight_.start + highlight_.length - view.from, layout.text().size()));
    const bool endsBeforeGap =
        view.wordGap > 0 && wordStarts_.contains(highlight_.start + highlight_.length);
    QRegion area;
    for (int i = view.first; i <= view.last && i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const int from = std::max(start, line.textStart());
        const int to = std::min(end, line.textStart() + line.textLength());
        for (int at = from; at < to;) {
            const int next = std::min(layout.nextCursorPosition(at), to);
            const qreal x0 = line.cursorToX(at);
            qreal x1 = line.cursorToX(next);
            if (next == end && endsBeforeGap) // the room follows the character, either way
                x1 += x1 > x0 ? -view.wordGap : view.wordGap;
            area += QRectF(QPointF(std::min(x0, x1), line.y()),
                           QPointF(std::max(x0, x1), line.y() + line.height()))
                        .translated(view.room.topLeft())
                        .toAlignedRect();
            at = std::max(next, at + 1);
        }
    }
    return area;
}

QRect Label::characterRect(qsizetype index) const
{
    if (index < 0 || index >= caption_.size())
        return {};
    const InView view = layOutInView();
    const int at = static_cast<int>(index - view.from);
    if (at < 0 || view.layout->lineCount() == 0)
        return {};
    const QTextLine line = view.layout->lineForTextPosition(at);
    if (!line.isValid() || line.lineNumber() < view.first || line.lineNumber() > view.last)
        return {};
    // Visual edges: within a right-to-left run the character's end lies left of its start.
    const qreal start = line.cursorToX(at);
    const qreal end = line.cursorToX(at + 1);
    const QRectF box(QPointF(std::min(start, end), line.y()),
                     QPointF(std::max(start, end), line.y() + line.height()));
    return box.translated(view.room.topLeft()).toAlignedRect();
}

} // namespace ljudora
