#pragma once

#include <QWidget>

class QTabWidget;

namespace ljudora {

class Recorder;
class RecorderWindow;
class SettingsPage;
class WordPage;

// The teacher's window: the letter recorder ("Egna ljud"), the settings for the reading
// window ("Inställningar") and the word recordings ("Hela ord"), one tab each.
class TeacherWindow : public QWidget
{
    Q_OBJECT

public:
    TeacherWindow(Recorder& letters, Recorder& words, QWidget* parent = nullptr);

    QTabWidget* tabs() const { return tabs_; }
    RecorderWindow* recorderPage() const { return recorderPage_; }
    SettingsPage* settingsPage() const { return settingsPage_; }
    WordPage* wordPage() const { return wordPage_; }
    QSize sizeHint() const override;

protected:
    // A take waiting on any page is settled first: Behåll, Släng or Avbryt.
    void closeEvent(QCloseEvent* event) override;

private:
    Recorder& letters_;
    Recorder& words_;
    QTabWidget* tabs_;
    RecorderWindow* recorderPage_;
    SettingsPage* settingsPage_;
    WordPage* wordPage_;
};

} // namespace ljudora
