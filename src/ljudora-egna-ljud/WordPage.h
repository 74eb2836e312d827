#pragma once

#include "Recorder.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ljudora {

class LevelMeter;

// The teacher records whole words for "Säg hela ordet": type the word, record it, and keep,
// record again or throw away the take, as for a letter. The recorder is one made for words.
class WordPage : public QWidget
{
    Q_OBJECT

public:
    explicit WordPage(Recorder& recorder, QWidget* parent = nullptr);

    QLineEdit* wordField() const { return word_; }
    QPushButton* chooseButton() const { return choose_; }
    QPushButton* recordButton() const { return record_; }
    QPushButton* playButton() const { return play_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* keepButton() const { return keep_; }
    QPushButton* againButton() const { return again_; }
    QPushButton* discardButton() const { return discard_; }
    QLabel* chosenLine() const { return chosen_; }
    QLabel* messageLine() const { return message_; }

private:
    void chooseTyped();
    void askToReset();
    void refresh();

    Recorder& recorder_;
    QLineEdit* word_;
    QPushButton* choose_;
    QLabel* chosen_;
    QPushButton* record_;
    QPushButton* play_;
    QPushButton* reset_;
    LevelMeter* meter_;
    QPushButton* keep_;
    QPushButton* again_;
    QPushButton* discard_;
    QLabel* message_;
    QString refused_; // what the teacher was told about a word that cannot be recorded
    Recorder::State shownState_ = Recorder::State::Idle;
};

} // namespace ljudora
