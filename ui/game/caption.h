// The main window's caption: the game's title and, after it, a note from
// each feature that has something to say, always in the same order. Each
// feature sets or clears its own note; none edits another's text.
#pragma once

#include <QString>

#include <array>
#include <optional>

class QWidget;

namespace poyonpa {

class Caption {
public:
    // In the order the notes follow the title: a pause note goes after a
    // replay's.
    enum class Note { Replay, Recording, Network, Paused, kCount };

    explicit Caption(QWidget &window);

    void setTitle(const QString &title);
    const QString &title() const { return title_; }

    // `form` is the caption with the note, "%1" standing once for the caption
    // before it: "%1 (paused)". Translations keep their own spaces and brackets.
    void setNote(Note note, const QString &form);
    // The form of a note that is `text` in brackets after the caption, in
    // the language's own brackets.
    static QString bracketed(const QString &text);
    void clearNote(Note note);
    bool hasNote(Note note) const;

    QString text() const;

private:
    struct Around {
        QString before, after;
    };

    void show();

    QWidget &window_;
    QString title_;
    std::array<std::optional<Around>, std::size_t(Note::kCount)> notes_;
};

} // namespace poyonpa
