#include "ui/game/caption.h"

#include <QCoreApplication>
#include <QWidget>

namespace poyonpa {

QString Caption::bracketed(const QString &text)
{
    return QCoreApplication::translate("Caption", "%1 (%2)").arg(QStringLiteral("%1"), text);
}

Caption::Caption(QWidget &window) : window_(window) {}

void Caption::setTitle(const QString &title)
{
    title_ = title;
    show();
}

void Caption::setNote(Note note, const QString &form)
{
    // Split at the place of the caption once, so that a "%1" in a note's own
    // text (a file name, a message) stays as it is.
    const qsizetype at = form.indexOf(QLatin1String("%1"));
    notes_[std::size_t(note)] = at < 0 ? Around{QString(), form} : Around{form.left(at), form.mid(at + 2)};
    show();
}

void Caption::clearNote(Note note)
{
    notes_[std::size_t(note)].reset();
    show();
}

bool Caption::hasNote(Note note) const { return notes_[std::size_t(note)].has_value(); }

QString Caption::text() const
{
    QString text = title_;
    for (const std::optional<Around> &note : notes_)
        if (note)
            text = note->before + text + note->after;
    return text;
}

void Caption::show() { window_.setWindowTitle(text()); }

} // namespace poyonpa
