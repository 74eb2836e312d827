#pragma once

#include "OwnRecordings.h"

#include <QAbstractButton>

namespace ljudora {

// One key of the grid: the key large, and below it where its sound comes from. Drawn from the
// palette and the font, so it follows a dark theme, a large font and a scaled screen.
class KeyButton : public QAbstractButton
{
    Q_OBJECT

public:
    KeyButton(QString key, QString caption, QWidget* parent = nullptr);

    const QString& key() const { return key_; }
    // `capitalOwn`: the key's capital has its own recording, heard for the capital.
    void showHeardFrom(OwnRecordings::HeardFrom from, bool capitalOwn = false);
    OwnRecordings::HeardFrom heardFrom() const { return from_; }
    bool capitalOwn() const { return capitalOwn_; }
    // Where the key's sound comes from, in words ("egen", "inbyggd", ...).
    QString sourceText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont keyFont() const;
    QFont sourceFont() const;
    void updateAccessibleName();
    // The letter, and its capital beside it when that has its own recording.
    QString shownCaption() const;

    QString key_;
    QString caption_;
    OwnRecordings::HeardFrom from_ = OwnRecordings::HeardFrom::Shipped;
    bool capitalOwn_ = false;
};

} // namespace ljudora
