#pragma once

#include <QColor>
#include <QMargins>
#include <QRegion>
#include <QString>
#include <QTextLayout>
#include <QWidget>
#include <memory>

namespace ljudora {

// A caption on the window, always plain text. It keeps its size whatever it holds: a caption
// wraps at blanks (a word wider than the label wraps anywhere) and what does not fit is cut
// off from view, the oldest lines first, so the end of the caption and its highlight are
// always shown. Appending does not copy the caption, and laying it out waits for a paint,
// so a caption can grow by one character at a time cheaply: a burst of changes asks for one
// repaint, once the event loop runs again.
class Label : public QWidget
{
    Q_OBJECT

public:
    explicit Label(QWidget* parent = nullptr);

    const QString& caption() const { return caption_; }
    void setCaption(const QString& caption);
    void appendCaption(const QString& tail);

    void setColours(const QColor& background, const QColor& text);
    // Room kept free around the text; lines that would reach into it are not drawn.
    void setInsets(const QMargins& insets);
    QMargins insets() const { return insets_; }

    // Characters of the caption drawn inverted, as a marker; drawing only.
    struct Range
    {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Range&) const = default;
    };
    void setHighlight(Range range);
    Range highlight() const { return highlight_; }
    // Where words begin: before each of these characters the paper leaves a blank's width of
    // room. Drawing only; the caption is not changed.
    void setWordStarts(QList<qsizetype> starts);
    const QList<qsizetype>& wordStarts() const { return wordStarts_; }
    // Where character `index` of the caption is drawn, in the label's coordinates; empty when
    // it is out of view.
    QRect characterRect(qsizetype index) const;
    // The text as drawn: characters that would reorder or break the rest shown as a mark.
    static QString drawnText(QStringView text);

    // A repaint was asked for and not yet passed on to Qt.
    bool repaintPending() const { return repaintScheduled_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The caption laid out as it is drawn: from character `from` on, lines first..last in
    // view inside `room`, the others out of sight.
    struct InView
    {
        std::unique_ptr<QTextLayout> layout;
        QList<QTextLayout::FormatRange> marked;
        QRect room;
        qsizetype from = 0;
        int first = 0;
        int last = -1;
        qreal wordGap = 0; // the room after the character before each word start
    };
    InView layOutInView() const;
    QRegion highlightArea(const InView& view) const;
    void scheduleRepaint();
    void requestRepaint();

    QString caption_;
    bool repaintScheduled_ = false;
    QMargins insets_;
    Range highlight_;
    QList<qsizetype> wordStarts_;
};

} // namespace ljudora
