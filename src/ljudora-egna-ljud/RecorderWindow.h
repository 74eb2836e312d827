#pragma once

#include "Recorder.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QScrollArea;

namespace ljudora {

class KeyGrid;
class LevelMeter;

// The recorder's one window: the key grid, the record, play and reset buttons, the level meter,
// the review buttons and a line that says what happened. It shows the recorder's state and
// hands every click and key on to it.
class RecorderWindow : public QWidget
{
    Q_OBJECT

public:
    explicit RecorderWindow(Recorder& recorder, QWidget* parent = nullptr);

    KeyGrid* grid() const { return grid_; }
    LevelMeter* meter() const { return meter_; }
    QLabel* messageLine() const { return message_; }
    QLabel* chosenLine() const { return chosen_; }
    QPushButton* recordButton() const { return record_; }
    QPushButton* playButton() const { return play_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* keepButton() const { return keep_; }
    QPushButton* againButton() const { return again_; }
    QPushButton* discardButton() const { return discard_; }
    QPushButton* earlierButton() const { return earlier_; }
    QPushButton* importButton() const { return import_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QSize sizeHint() const override;
    // How "Importera fil…" asks for a file (a file dialog; tests answer themselves).
    void setFileChooser(std::function<QString()> choose) { chooseFile_ = std::move(choose); }
    // Asks about a take waiting for review (Behåll / Släng / Avbryt); true when nothing waits
    // any longer. A window holding this one as a page asks it before closing.
    bool mayClose();

protected:
    // Closes only when mayClose().
    void closeEvent(QCloseEvent* event) override;

private:
    void refresh();
    void refreshKey(const QString& key);
    void enterPressed();
    void askToReset();

    Recorder& recorder_;
    QWidget* content_;
    QScrollArea* scroll_;
    QLabel* instructions_;
    KeyGrid* grid_;
    QLabel* chosen_;
    QPushButton* record_;
    QPushButton* play_;
    QPushButton* reset_;
    QPushButton* earlier_;
    QPushButton* import_;
    std::function<QString()> chooseFile_;
    LevelMeter* meter_;
    QPushButton* keep_;
    QPushButton* again_;
    QPushButton* discard_;
    QLabel* message_;
    Recorder::State shownState_ = Recorder::State::Idle;
};

} // namespace ljudora
