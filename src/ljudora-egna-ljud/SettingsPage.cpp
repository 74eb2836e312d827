/*
 * Builds the form for the teacher's settings, fills it from the store once and then writes each
 * change back under its own key. The pause is the involved part: four radio buttons and a slider
 * show one number, and a change to either side moves the other. While the code itself moves the
 * slider, showing_ is set, so that this does not count as a choice by the user. Every write goes
 * through save(), which also shows or clears the error message.
 */
#include "SettingsPage.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <exception>

namespace ljudora {

namespace {
// One press of an arrow key on the slider, in milliseconds.
constexpr int pauseStepMs = 10;
} // namespace

SettingsPage::SettingsPage(SettingsStore store, QWidget* parent)
    : QWidget(parent), store_(std::move(store))
{
    auto* intro = new QLabel(tr("These settings are for the reading window. A change is used "
                                "at once, also in a reading window that is open."),
                             this);
    intro->setWordWrap(true);

    auto* pauseBox = new QGroupBox(tr("Pause between the sounds"), this);
    noPause_ = new QRadioButton(tr("None: the sounds run together"), pauseBox);
    shortPause_ =
        new QRadioButton(tr("Short (%1 ms)").arg(TeacherSettings::shortPauseMs), pauseBox);
    longPause_ = new QRadioButton(tr("Long (%1 ms)").arg(TeacherSettings::longPauseMs), pauseBox);
    ownPause_ = new QRadioButton(tr("Own length:"), pauseBox);
    pauseSlider_ = new QSlider(Qt::Horizontal, pauseBox);
    // The slider holds its value within this range, so an own length cannot be more than
    // maxPauseMs.
    pauseSlider_->setRange(0, TeacherSettings::maxPauseMs);
    pauseSlider_->setSingleStep(pauseStepMs);
    pauseSlider_->setPageStep(100);
    pauseSlider_->setAccessibleName(tr("Pause length"));
    pauseValue_ = new QLabel(pauseBox);
    // The group gives one signal for all four buttons, although they sit in different layouts.
    pauses_ = new QButtonGroup(this);
    for (QRadioButton* b : {noPause_, shortPause_, longPause_, ownPause_})
        pauses_->addButton(b);
    auto* pauseLayout = new QVBoxLayout(pauseBox);
    for (QRadioButton* b : {noPause_, shortPause_, longPause_})
        pauseLayout->addWidget(b);
    auto* own = new QHBoxLayout;
    own->addWidget(ownPause_);
    own->addWidget(pauseSlider_, 1);
    own->addWidget(pauseValue_);
    pauseLayout->addLayout(own);

    wholeWord_ = new QCheckBox(tr("Say the whole word after its sounds"), this);

    size_ = new QComboBox(this);
    // The percentage is stored as item data: show() finds the entry by it and the change handler
    // saves it, so the text can be translated freely.
    for (const int percent : TeacherSettings::sizesPercent)
        size_->addItem(tr("%1 %").arg(percent), percent);
    size_->setAccessibleName(tr("Size"));
    paperFont_ = new QComboBox(this);
    // The item data is the very value the store writes for the font, which lets findData() match a
    // loaded setting.
    paperFont_->addItem(tr("The desktop's font"),
                        SettingsStore::paperFontValue(TeacherSettings::PaperFont::Toolkit));
    paperFont_->addItem(tr("Andika (single-storey a and g)"),
                        SettingsStore::paperFontValue(TeacherSettings::PaperFont::Andika));
    paperFont_->setAccessibleName(tr("Font on the paper"));
    wordStarts_ = new QCheckBox(tr("Show where each word begins"), this);

    auto* look = new QFormLayout;
    look->addRow(tr("Size:"), size_);
    look->addRow(tr("Font on the paper:"), paperFont_);

    message_ = new QLabel(this);
    message_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(pauseBox);
    layout->addWidget(wholeWord_);
    layout->addLayout(look);
    layout->addWidget(wordStarts_);
    layout->addWidget(message_);
    layout->addStretch(1);

    // Comes before the connections, so filling in the form does not write the loaded values back.
    show(store_.load());

    // Changing the choice toggles two buttons, one off and one on. Only the one switched on saves,
    // so there is one write.
    connect(pauses_, &QButtonGroup::buttonToggled, this, [this](QAbstractButton*, bool on) {
        if (on)
            savePause();
    });
    // The number beside the slider follows every move, also those made by the code. Only a move by
    // the user goes on to choose “Own length” and save.
    connect(pauseSlider_, &QSlider::valueChanged, this, [this] {
        showPauseValue();
        if (showing_)
            return;
        if (!ownPause_->isChecked())
            ownPause_->setChecked(true); // saves through the group
        else
            savePause();
    });
    connect(wholeWord_, &QCheckBox::toggled, this,
            [this](bool on) { save(SettingsStore::wholeWordKey, on); });
    // Saves the entry's data, such as the number 150 for “150 %”, not its place in the list.
    connect(size_, &QComboBox::currentIndexChanged, this,
            [this] { save(SettingsStore::sizeKey, size_->currentData()); });
    connect(paperFont_, &QComboBox::currentIndexChanged, this,
            [this] { save(SettingsStore::paperFontKey, paperFont_->currentData()); });
    connect(wordStarts_, &QCheckBox::toggled, this,
            [this](bool on) { save(SettingsStore::wordStartsKey, on); });
}

void SettingsPage::show(const TeacherSettings& settings)
{
    showing_ = true;
    const int pause = settings.pauseMs;
    // A pause of 0 or one equal to a preset checks that button, and any other length checks “Own
    // length”. An own length dragged to exactly a preset is therefore shown as the preset the next
    // time.
    pauseSlider_->setValue(pause);
    (pause == 0                               ? noPause_
     : pause == TeacherSettings::shortPauseMs ? shortPause_
     : pause == TeacherSettings::longPauseMs  ? longPause_
                                              : ownPause_)
        ->setChecked(true);
    // Called directly, because the slider's signal is not connected yet when the constructor fills
    // in the form.
    showPauseValue();
    wholeWord_->setChecked(settings.sayWholeWord);
    // A size that is not in the list gives index -1, which leaves the box without a choice.
    size_->setCurrentIndex(size_->findData(settings.sizePercent));
    paperFont_->setCurrentIndex(
        paperFont_->findData(SettingsStore::paperFontValue(settings.paperFont)));
    wordStarts_->setChecked(settings.showWordStarts);
    showing_ = false;
}

void SettingsPage::showPauseValue()
{
    pauseValue_->setText(tr("%1 ms").arg(pauseSlider_->value()));
}

void SettingsPage::savePause()
{
    // The group keeps one button checked, so when it is none of the first three it is “Own length”
    // and the slider decides. With the slider at 340 that saves 340, while “None” saves 0 wherever
    // the slider stood.
    const int pause = noPause_->isChecked()      ? 0
                      : shortPause_->isChecked() ? TeacherSettings::shortPauseMs
                      : longPause_->isChecked()  ? TeacherSettings::longPauseMs
                                                 : pauseSlider_->value();
    // Moves the slider to the preset. Without showing_ its handler would take this for a drag and
    // check “Own length”, undoing the choice just made. For an own length the slider is already
    // right.
    if (!ownPause_->isChecked()) {
        showing_ = true;
        pauseSlider_->setValue(pause);
        showing_ = false;
    }
    // showing_ must be false again here, or save() would return without writing.
    save(SettingsStore::pauseKey, pause);
}

// A failed write does not leave this method: the message names the file, and the control keeps the
// new choice although it is not stored. The next write that succeeds clears the message.
void SettingsPage::save(const char* key, const QVariant& value)
{
    if (showing_)
        return;
    try {
        store_.save(key, value);
        message_->clear();
    } catch (const std::exception&) {
        message_->setText(
            tr("The setting could not be saved in %1. Check that the folder can be written.")
                .arg(store_.userFile()));
    }
}

} // namespace ljudora
