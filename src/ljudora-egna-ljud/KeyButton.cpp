/*
 * Draws one checkable key from the palette and the font, and tells on the key and to screen
 * readers where its sound comes from. showHeardFrom stores the source in from_, and the word on
 * the key, the accessible name, the tool tip and the bold type follow from it. sizeHint and
 * paintEvent both measure with keyFont and sourceFont, so a change to either font reaches layout
 * and drawing together.
 */
#include "KeyButton.h"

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
    // The width may grow with the grid, while the height stays at that of sizeHint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // from_ is Shipped from the start, and showHeardFrom(Shipped) would return early, so without
    // this call a key with the shipped sound would keep no name of its source.
    updateAccessibleName();
}

void KeyButton::showHeardFrom(OwnRecordings::HeardFrom from)
{
    if (from == from_)
        return;
    from_ = from;
    updateAccessibleName();
    update();
}

QString KeyButton::sourceText() const
{
    switch (from_) {
    case OwnRecordings::HeardFrom::Own:
        return QStringLiteral("egen");
    case OwnRecordings::HeardFrom::WorkingDirectory:
        return QStringLiteral("mapp");
    case OwnRecordings::HeardFrom::Shipped:
        return QStringLiteral("inbyggd");
    case OwnRecordings::HeardFrom::OwnUnplayable:
        return QStringLiteral("trasig");
    case OwnRecordings::HeardFrom::Nothing:
        break;
    }
    // Taken for Nothing, and for a value outside the enum.
    return QStringLiteral("saknas");
}

// Uses fuller wording than the key has room for: caption A with an own clip reads "A, egen
// inspelning". It must run after from_ has changed, since it reads it.
void KeyButton::updateAccessibleName()
{
    QString from;
    switch (from_) {
    case OwnRecordings::HeardFrom::Own:
        from = QStringLiteral("egen inspelning");
        break;
    case OwnRecordings::HeardFrom::WorkingDirectory:
        from = QStringLiteral("inspelning i arbetsmappen");
        break;
    case OwnRecordings::HeardFrom::Shipped:
        from = QStringLiteral("inbyggt ljud");
        break;
    case OwnRecordings::HeardFrom::OwnUnplayable:
        from = QStringLiteral("inbyggt ljud, din inspelning g\u00e5r inte att spela");
        break;
    case OwnRecordings::HeardFrom::Nothing:
        from = QStringLiteral("inget ljud");
        break;
    }
    setAccessibleName(caption_ + QStringLiteral(", ") + from);
    setToolTip(accessibleName());
}

// Both fonts are scaled from the widget's own: at 10 points the key is 16 and the source word 8.5.
// Bold marks an own recording in both.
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
    const int width = std::max({big.horizontalAdvance(caption_), small.horizontalAdvance("inbyggd"),
                                big.horizontalAdvance(QStringLiteral("W"))});
    return {width + 2 * pad, big.height() + small.height() + 2 * pad};
}

void KeyButton::paintEvent(QPaintEvent*)
{
    // The order matters, as each step paints over the one before: bevel, fill, the two texts,
    // focus frame.
    QStylePainter p(this);
    QStyleOptionButton option;
    option.initFrom(this);
    // initFrom fills in what holds for any widget; pressed and checked belong to buttons and have
    // to be added.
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
    keyRect.setBottom(rect().center().y() + big.height() / 4);
    p.setPen(ink);
    p.setFont(keyFont());
    p.drawText(keyRect, Qt::AlignHCenter | Qt::AlignBottom, caption_);
    QRect sourceRect = rect();
    sourceRect.setTop(keyRect.bottom());
    QColor soft = ink;
    if (from_ != OwnRecordings::HeardFrom::Own && !chosen) // on the highlight it must stay legible
        soft.setAlphaF(0.75);
    p.setPen(soft);
    p.setFont(sourceFont());
    p.drawText(sourceRect, Qt::AlignHCenter | Qt::AlignTop, sourceText());

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // One pixel further in than the highlight, so the frame lies on the fill and not across
        // its edge.
        focus.rect = rect().adjusted(4, 4, -4, -4);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace ljudora
