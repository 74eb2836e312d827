#pragma once

#include "SettingsWatch.h"

#include <QObject>

namespace ljudora {

class Form1;

// Gives the reading window the teacher's settings, at its start and whenever they change
// while it is open. The window itself keeps nothing.
class SettingsFollower : public QObject
{
    Q_OBJECT

public:
    explicit SettingsFollower(Form1& window, SettingsStore store = {});

    static void apply(Form1& window, const TeacherSettings& settings);
    static QString paperFamily(TeacherSettings::PaperFont font);

private:
    Form1& window_;
    SettingsWatch* watch_;
};

} // namespace ljudora
