#pragma once

#include "OwnRecordings.h"

#include <QWidget>

class QButtonGroup;

namespace ljudora {

class KeyButton;

// Every recordable key as a button, ten to a row. Only shows and asks: a click or an arrow key
// asks for a key (Space and Enter are the window's: they act on the chosen key).
class KeyGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columns = 10;

    explicit KeyGrid(QWidget* parent = nullptr);

    void showChosen(const QString& key);
    void showHeardFrom(const QString& key, OwnRecordings::HeardFrom from, bool capitalOwn);
    KeyButton* buttonFor(const QString& key) const;
    const QList<KeyButton*>& buttons() const { return buttons_; }

signals:
    void keyChosen(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int neighbour(int index, int key) const;

    QList<KeyButton*> buttons_;
    QButtonGroup* group_;
};

} // namespace ljudora
