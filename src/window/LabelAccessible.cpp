/*
 * Presents a label's caption to screen readers as read-only text and tells them when it grows or
 * is cleared. Queries and announcements both go through exposedText, so offsets count from the
 * start of the offered part, not of the caption.
 */
#include "LabelAccessible.h"

#include "Label.h"

namespace ljudora {

LabelAccessible::LabelAccessible(Label* label) : QAccessibleWidget(label, QAccessible::StaticText)
{
}

const Label& LabelAccessible::label() const
{
    return *static_cast<const Label*>(widget());
}

QStringView LabelAccessible::exposedText(const QString& caption)
{
    if (caption.size() <= exposedLength)
        return caption;
    qsizetype start = caption.size() - exposedLength;
    // A 5000-character caption starts at 904, or at 905 when 904 is the second half of a pair. The
    // result points into the caption, which must stay alive and unchanged meanwhile.
    if (caption.at(start).isLowSurrogate())
        ++start;
    return QStringView(caption).mid(start);
}

QStringView LabelAccessible::exposed() const
{
    return exposedText(label().caption());
}

void LabelAccessible::announceAppended(Label& label, qsizetype oldLength)
{
    const QString& caption = label.caption();
    if (!QAccessible::isActive() || caption.size() <= oldLength)
        return;
    const QStringView shown = exposedText(caption);
    // Growing from 4000 to 5000 characters gives 4096 shown, 1000 added and an insert offset of
    // 3096.
    const QStringView added = QStringView(caption).mid(oldLength).right(shown.size());
    QAccessibleTextInsertEvent event(&label, static_cast<int>(shown.size() - added.size()),
                                     added.toString());
    QAccessible::updateAccessibility(&event);
}

void LabelAccessible::announceCleared(Label& label, const QString& oldCaption)
{
    if (!QAccessible::isActive() || oldCaption.isEmpty())
        return;
    QAccessibleTextRemoveEvent event(&label, 0, exposedText(oldCaption).toString());
    QAccessible::updateAccessibility(&event);
}

void* LabelAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // With two base classes, the void pointer must hold the address of the text interface part,
    // hence the cast.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

void LabelAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString LabelAccessible::text(int startOffset, int endOffset) const
{
    const QStringView all = exposed();
    // Clamping the end to at least the start makes a reversed range yield empty text.
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, all.size());
    // -1 stands for the end.
    const qsizetype end =
        endOffset < 0 ? all.size() : std::clamp<qsizetype>(endOffset, start, all.size());
    return all.mid(start, end - start).toString();
}

int LabelAccessible::characterCount() const
{
    return static_cast<int>(exposed().size());
}

QRect LabelAccessible::characterRect(int offset) const
{
    const Label& shown = label();
    const qsizetype index = shown.caption().size() - exposed().size() + offset;
    const QRect rect = shown.characterRect(index);
    // A negative offset could still hit a caption character before the offered part, so it is
    // refused here.
    if (offset < 0 || rect.isEmpty())
        return {};
    return QRect(shown.mapToGlobal(rect.topLeft()), rect.size());
}

QString LabelAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = offset;
    *endOffset = offset;
    return {};
}

} // namespace ljudora
