/*
 * Declares the settings form, which keeps its own SettingsStore and reports a failed write in a
 * message line on the page.
 */
#pragma once

#include "SettingsStore.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;
class QSlider;

namespace ljudora {

// The teacher's settings for the reading window. Every choice is written at once, and an open
// reading window takes it within a second.
class SettingsPage : public QWidget
{
    Q_OBJECT

public:
    // Takes the store by value and keeps it, so a caller can pass one that uses other files.
    explicit SettingsPage(SettingsStore store = {}, QWidget* parent = nullptr);

    // These give out the live controls: changing one from code saves just as a click does.
    QRadioButton* noPause() const { return noPause_; }
    QRadioButton* shortPause() const { return shortPause_; }
    QRadioButton* longPause() const { return longPause_; }
    QRadioButton* ownPause() const { return ownPause_; }
    QSlider* pauseSlider() const { return pauseSlider_; }
    QCheckBox* wholeWord() const { return wholeWord_; }
    QComboBox* size() const { return size_; }
    QComboBox* paperFont() const { return paperFont_; }
    QCheckBox* wordStarts() const { return wordStarts_; }
    QLabel* messageLine() const { return message_; }

private:
    void show(const TeacherSettings& settings);
    void save(const char* key, const QVariant& value);
    // Works out the pause from the checked button, or from the slider for an own length.
    void savePause();
    void showPauseValue();

    SettingsStore store_;
    QButtonGroup* pauses_;
    QRadioButton* noPause_;
    QRadioButton* shortPause_;
    QRadioButton* longPause_;
    QRadioButton* ownPause_;
    QSlider* pauseSlider_;
    QLabel* pauseValue_;
    QCheckBox* wholeWord_;
    QComboBox* size_;
    QComboBox* paperFont_;
    QCheckBox* wordStarts_;
    QLabel* message_;
    // True while the code sets the controls itself; save() then writes nothing and the slider does
    // not select “Own length”.
    bool showing_ = false;
};

} // namespace ljudora
