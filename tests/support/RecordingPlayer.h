#pragma once

#include "Error.h"
#include "MediaPlayer.h"
#include "ReaderText.h"
#include "TextBox.h"

#include <QStringList>

namespace ljudora::test {

// A player that notes every call, in order, and can be told to fail at the n-th call.
class RecordingPlayer final : public MediaPlayer, private Playlist, private Controls
{
public:
    struct Item final : MediaItem
    {
        explicit Item(QString p) : path(std::move(p)) {}
        std::u16string sourcePath() const override { return toReaderText(path); }
        QString path;
    };

    QStringList calls;    // "currentPlaylist", "newMedia <path>", "appendItem <path>", ...
    QStringList appended; // paths of the appended items, in order
    int plays = 0;
    int failAtCall = 0; // 1-based; 0 never fails

    Playlist& currentPlaylist() override
    {
        note(QStringLiteral("currentPlaylist"));
        return *this;
    }
    MediaItemPtr newMedia(const std::u16string& readerPath) override
    {
        const QString path = toQString(readerPath);
        note(QStringLiteral("newMedia ") + path);
        return std::make_shared<Item>(path);
    }
    Controls& controls() override
    {
        note(QStringLiteral("controls"));
        return *this;
    }

    // The keys of the appended clips: the part between "bokstäver\" and ".mp3".
    QStringList appendedKeys() const
    {
        QStringList keys;
        for (const QString& path : appended)
            keys.append(path.mid(10).chopped(4));
        return keys;
    }

private:
    void note(const QString& call)
    {
        calls.append(call);
        if (failAtCall == calls.size())
            throw PlayerError(QStringLiteral("injected failure at ") + call);
    }
    void clear() override
    {
        note(QStringLiteral("clear"));
        appended.clear();
    }
    void appendItem(const MediaItemPtr& item) override
    {
        const QString path = toQString(item->sourcePath());
        note(QStringLiteral("appendItem ") + path);
        appended.append(path);
    }
    void play() override
    {
        note(QStringLiteral("play"));
        ++plays;
    }
};

// A text box that is a string and counts how often it was given the focus.
class RecordingTextBox final : public TextBox
{
public:
    QString value;
    int focusCount = 0;
    std::u16string text() const override { return toReaderText(value); }
    void setText(std::u16string_view text) override { value = toQString(text); }
    void giveFocus() override { ++focusCount; }
};

} // namespace ljudora::test
