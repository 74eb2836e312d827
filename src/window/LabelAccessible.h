#pragma once

#include <QAccessibleWidget>

namespace ljudora {

class Label;

// A label as a screen reader sees it: static text whose text is the caption. A very long
// caption is offered by its last part, which is what was read most recently.
class LabelAccessible final : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit LabelAccessible(Label* label);

    static constexpr qsizetype exposedLength = 4096;
    // The offered part of a caption: its last exposedLength characters, no pair split.
    static QStringView exposedText(const QString& caption);

    // Tell screen readers what changed, once per change rather than per character.
    static void announceAppended(Label& label, qsizetype oldLength);
    static void announceCleared(Label& label, const QString& oldCaption);

    void* interface_cast(QAccessible::InterfaceType type) override;
    using QAccessibleWidget::text;

    // QAccessibleTextInterface: read-only text, no caret, no selection.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    // On the screen, so a magnifier can follow the newest letter; empty when out of view.
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

private:
    QStringView exposed() const;
    const Label& label() const;
};

} // namespace ljudora
