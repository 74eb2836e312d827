#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

namespace ljudora {

// A caption on the window, always plain text. It keeps its size whatever it holds: a caption
// wraps at blanks (a word wider than the label wraps anywhere) and what does not fit is cut
// off from view. Appending does not copy the caption, and laying it out waits for a paint,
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
    // A repaint was asked for and not yet passed on to Qt.
    bool repaintPending() const { return repaintScheduled_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRepaint();
    void requestRepaint();

    QString caption_;
    bool repaintScheduled_ = false;
};

} // namespace ljudora
