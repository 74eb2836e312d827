/*
 * Draws one key of the grid as a checkable button and describes it to screen readers. The key and
 * caption stay as constructed, while showHeardFrom changes where the sound comes from and whether
 * the capital has its own recording. From those two values come the words, the fonts, the size and
 * the accessible name, so a change has to refresh them together. Painting and sizeHint use the
 * same fonts and caption, which keeps the text within the measured size.
 */
#include "KeyButton.h"

#include "OwnRecordings.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace ljudora {

KeyButton::KeyButton(QString key, QString caption, QWidget* parent)
    : QAbstractButton(parent), key_(std::move(key)), caption_(std::move(caption))
{
    setCheckable(true);
    // One choice among the keys: screen readers then say "radio button", not "check box".
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    setText(caption_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Comes after caption_ is set and uses the default source, Shipped, so the button has a spoken
    // name before the first showHeardFrom.
    updateAccessibleName();
}

void KeyButton::showHeardFrom(OwnRecordings::HeardFrom from, bool capitalOwn)
{
    // Nothing to refresh when both values are as before, so a caller may report every key again
    // without causing repaints.
    if (from == from_ && capitalOwn == capitalOwn_)
        return;
    from_ = from;
    capitalOwn_ = capitalOwn;
    updateAccessibleName();
    // The size hint depends on both values: a capital beside the letter widens the caption, and an
    // own recording is set in bold. Without this the layout would keep the old size.
    updateGeometry();
    update();
}

QString KeyButton::shownCaption() const
{
    // For the key m with the caption m this gives "m M" once M has its own recording.
    return capitalOwn_ ? caption_ + QLatin1Char(' ') + OwnRecordings::capitalOf(key_) : caption_;
}

QString KeyButton::sourceText() const
{
    // There is no default branch, so a compiler that checks switches can point out a new HeardFrom
    // value that has no word here.
    switch (from_) {
    case OwnRecordings::HeardFrom::Own:
        return tr("own");
    case OwnRecordings::HeardFrom::WorkingDirectory:
        return tr("folder");
    case OwnRecordings::HeardFrom::Shipped:
        return tr("built-in");
    case OwnRecordings::HeardFrom::OwnUnplayable:
        return tr("broken");
    case OwnRecordings::HeardFrom::Nothing:
        break;
    }
    return tr("missing");
}

void KeyButton::updateAccessibleName()
{
    // Says in full what the drawing shows with one short word. With its own recording and a
    // capital's, m becomes "m, own recording; M has its own recording" before translation.
    QString from;
    switch (from_) {
    case OwnRecordings::HeardFrom::Own:
        from = tr("own recording");
        break;
    case OwnRecordings::HeardFrom::WorkingDirectory:
        from = tr("recording in the working folder");
        break;
    case OwnRecordings::HeardFrom::Shipped:
        from = tr("built-in sound");
        break;
    case OwnRecordings::HeardFrom::OwnUnplayable:
        from = tr("built-in sound, your recording cannot be played");
        break;
    case OwnRecordings::HeardFrom::Nothing:
        from = tr("no sound");
        break;
    }
    QString name = caption_ + QStringLiteral(", ") + from;
    if (capitalOwn_)
        name += tr("; %1 has its own recording").arg(OwnRecordings::capitalOf(key_));
    setAccessibleName(name);
    setToolTip(accessibleName());
}

QFont KeyButton::keyFont() const
{
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(from_ == OwnRecordings::HeardFrom::Own);
    return f;
}

QFont KeyButton::sourceFont() const
{
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    f.setBold(from_ == OwnRecordings::HeardFrom::Own);
    return f;
}

QSize KeyButton::sizeHint() const
{
    const QFontMetrics big(keyFont());
    const QFontMetrics small(sourceFont());
    const int pad = small.height() / 2;
    // As wide as the widest word below the key, so that keys do not change size with it.
    int words = 0;
    // These are the words sourceText can return. One added there must be added here too, or it may
    // be wider than the key.
    for (const QString& w : {tr("own"), tr("folder"), tr("built-in"), tr("broken"), tr("missing")})
        words = std::max(words, small.horizontalAdvance(w));
    const int width = std::max(
        {big.horizontalAdvance(shownCaption()), words, big.horizontalAdvance(QStringLiteral("W"))});
    return {width + 2 * pad, big.height() + small.height() + 2 * pad};
}

void KeyButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    option.initFrom(this);
    // initFrom copies the widget's general state, but not whether a button is held down or
    // checked.
    if (isDown())
        option.state |= QStyle::State_Sunken;
    if (isChecked())
        option.state |= QStyle::State_On;
    p.drawControl(QStyle::CE_PushButtonBevel, option);

    const bool chosen = isChecked();
    if (chosen) // a filled key, so the choice shows in any theme, not only as a sunken bevel
        p.fillRect(rect().adjusted(3, 3, -3, -3), palette().color(QPalette::Highlight));
    const QColor ink = palette().color(chosen ? QPalette::HighlightedText : QPalette::ButtonText);

    const QFontMetrics big(keyFont());
    QRect keyRect = rect();
    // The two texts meet a little below the middle. In a button 60 high with a big font 32 high
    // the line is at 29 + 8 = 37: the key stands on it and the source hangs from it.
    keyRect.setBottom(rect().center().y() + big.height() / 4);
    p.setPen(ink);
    p.setFont(keyFont());
    p.drawText(keyRect, Qt::AlignHCenter | Qt::AlignBottom, shownCaption());
    QRect sourceRect = rect();
    sourceRect.setTop(keyRect.bottom());
    QColor soft = ink;
    if (from_ != OwnRecordings::HeardFrom::Own && !chosen) // on the highlight it must stay legible
        soft.setAlphaF(0.75);
    p.setPen(soft);
    p.setFont(sourceFont());
    p.drawText(sourceRect, Qt::AlignHCenter | Qt::AlignTop, sourceText());

    // Drawn last, so that the highlight fill does not cover it, and one pixel further in than that
    // fill.
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(4, 4, -4, -4);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace ljudora
