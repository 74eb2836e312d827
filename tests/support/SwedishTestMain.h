#pragma once

#include "UiLanguage.h"

#include <QTest>

// A Qt Test main that shows every text in Swedish, the shipped language, whatever the test's
// locale, so that the cases read and click what the teacher reads. APP is QApplication or
// QCoreApplication.
#define LJUDORA_SWEDISH_TEST_MAIN(APP, TestObject)                                                 \
    int main(int argc, char** argv)                                                                \
    {                                                                                              \
        APP app(argc, argv);                                                                       \
        ljudora::installUiTranslation(app, QStringLiteral("sv"));                                  \
        TestObject test;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                                 \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
