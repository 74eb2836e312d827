#pragma once

#include <QColor>
#include <QMargins>
#include <QString>
#include <QWidget>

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
    // A repaint was asked for and not yet passed on to Qt.
    bool repaintPending() const { return repaintScheduled_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRepaint();
    void requestRepaint();

    QString caption_;
    bool repaintScheduled_ = false;
    QMargins insets_;
    Range highlight_;
};

} // namespace ljudora
